// The entry proposal and the wait for the organizer's decision.
#include "BusyCursor.h"
#include "CardSelectExam.h"
#include "CardSendProposal.h"
#include "CardWaitAccept.h"
#include "CardWaitExam.h"
#include "ErrorHandler.h"
#include "ExamListModel.h"
#include "ExamRun.h"
#include "ExamTree.h"
#include "FormMain.h"
#include "MessageService.h"
#include "PollarisError.h"
#include "StationLog.h"
#include "StationTexts.h"
#include "VeltranoUtils.h"

// With no current row the first row is used: current -1 with three rows takes row 0, and an empty
// list returns false.
bool TFormMain::TakeSelectedExam()
{
    if (!fExamList->IsOpen())
        return false;
    const int current = fCardSelectExam->CurrentRow();
    const int row = current >= 0 ? current : 0;
    if (row >= fExamList->rowCount())
        return false;
    // Only a text that starts with 'Y' turns the automatic result on; anything else, an empty
    // field included, turns it off.
    fSession.ShowAutoResult =
        fExamList->Field(row, QStringLiteral("AutoResult")).toString().startsWith(u'Y');
    fSession.CID = fExamList->Field(row, QStringLiteral("CID")).toLongLong();
    fSession.EID = fExamList->Field(row, QStringLiteral("ID")).toLongLong();
    fExamTree->SetName(fExamList->Field(row, QStringLiteral("Exam")).toString());
    fSession.Duration =
        TExamListModel::WholeMinutes(fExamList->Field(row, QStringLiteral("Duration")));
    return true;
}

void TFormMain::ButtonOfferExamClick()
{
    if (!TakeSelectedExam())
        return;
    // Set before the card is shown; Applied reads it to choose ticket or group texts.
    fSession.ProposalAsGroupStudent = false;
    fCardSendProposal->PrepareForTicket(Translate(txtEnterInitials), Translate(txtEnterPhone),
                                        Translate(txtEnterTicket));
    ShowCard(ciSendProposal);
    fCardSendProposal->FocusInitials();
}

void TFormMain::ButtonOfferAsGroupStudentClick()
{
    if (!TakeSelectedExam())
        return;
    fSession.ProposalAsGroupStudent = true;
    fCardSendProposal->PrepareForGroup(Translate(txtEnterWorkNumber));
    ShowCard(ciSendProposal);
    // Only the group path clears the fields; the ticket path keeps what was typed earlier.
    fCardSendProposal->ClearFields();
    fCardSendProposal->FocusCode();
}

void TFormMain::ConnectRoad()
{
    TStationSession* road = fRoad.get();
    connect(road, &TStationSession::Applied, this,
            Guarded<TStationSession::TApplied>(
                [this](TStationSession::TApplied outcome) { Applied(outcome); }));
    connect(road, &TStationSession::Failed, this,
            [this](std::exception_ptr error) { RoadFailed(error); });
    // Progress arrives many times during one wait; checking mode is switched on only on the first
    // report.
    connect(road, &TStationSession::CheckingProgress, this, [this](int percent) {
        // A wrong number costs ten seconds, so numbers cannot be tried quickly one after
        // another. The card says so and takes no input meanwhile.
        if (!fCardSendProposal->IsChecking())
            fCardSendProposal->SetChecking(true, Translate(otCheckingNumber));
        fCardSendProposal->SetCheckingProgress(percent);
    });
    connect(road, &TStationSession::Counter, this, [this](int value) {
        // Counter values are shown only while the road is in the Waiting step.
        if (fRoad->Step() == TStationSession::TStep::Waiting)
            fCardWaitAccept->SetCounter(value);
    });
    connect(road, &TStationSession::Withdrawn, this, [this] {
        // Resets the waiting card's counter and returns to the proposal card once the application
        // has been withdrawn.
        fCardWaitAccept->SetCounter(9);
        ShowCard(ciSendProposal);
    });
    connect(road, &TStationSession::Declined, this, Guarded([this] {
                TMessageService::MessageBox(Translate(txtApplicationRejected));
                EndStation();
            }));
    connect(road, &TStationSession::StepChanged, this, [this](TStationSession::TStep step) {
        using enum TStationSession::TStep;
        // The busy cursor lasts through the Applying, Starting and Uploading steps: it is created
        // when one of them begins and freed in any other step.
        const bool busy = step == Applying || step == Starting || step == Uploading;
        if (!busy)
            fBusyCursor.reset();
        else if (!fBusyCursor)
            fBusyCursor = std::make_unique<TBusyCursor>();
    });
    connect(road, &TStationSession::Admitted, this, [this] {
        ShowCard(ciWaitExam);
        fCardWaitExam->ShowEmpty();
    });
}

void TFormMain::ButtonSendProposalClick()
{
    TCardSendProposal* card = fCardSendProposal;
    // A press (or Enter) that arrives while a refused number costs its wait is not a second try.
    if (card->IsChecking() || fRoad->Step() == TStationSession::TStep::Applying)
        return;
    // Only the initials are trimmed of control characters; the code and phone are passed as typed.
    fRoad->Apply(card->Code(), TVeltranoUtils::TrimControls(card->Initials()), card->Tel());
}

void TFormMain::RoadFailed(std::exception_ptr error)
{
    // Rethrows the stored exception inside Guarded, so a road failure takes the same reporting
    // path as a handler that throws.
    Guarded([error] { std::rethrow_exception(error); })();
}

void TFormMain::Applied(TStationSession::TApplied outcome)
{
    using enum TStationSession::TApplied;
    TCardSendProposal* card = fCardSendProposal;
    const bool group = fSession.ProposalAsGroupStudent;
    switch (outcome) {
    case WrongCode:
        // Afterwards the examinee corrects the number on the same card, initials and phone
        // kept.
        TMessageService::MessageBox(Translate(group ? txtWrongWorkNumber : txtWrongTicket));
        // Ends the checking mode that CheckingProgress switched on, so the card takes input again.
        card->SetChecking(false);
        return;
    case NoInitials:
        card->FocusInitials();
        return;
    case Waiting:
    case WaitAgain:
        ShowWaitAccept();
        return;
    case Resumable:
        // If the saved exam cannot be resumed, the road falls back to waiting for the organizer,
        // as with a new application.
        if (!fExamRun->ResumeSavedExam()) {
            fRoad->WaitForAcceptance();
            ShowWaitAccept();
        }
        return;
    case AlreadyEnded:
        TMessageService::MessageBox(Translate(txtExamAlreadyEnded));
        card->FocusCode();
        return;
    case OtherInitials:
        // The ticket's application exists under other initials: the same examinee typing them
        // differently is told how to go on, and nobody else takes the application over.
        TMessageService::MessageBox(Translate(otTicketHasOtherInitials));
        card->FocusInitials();
        return;
    case Elsewhere:
        TMessageService::MessageBox(Translate(otApplicationElsewhere));
        card->FocusCode();
        return;
    case NumbersRefused:
        TMessageService::MessageBox(Translate(otNumbersRefused));
        card->FocusCode();
        return;
    // Both outcomes show one message, chosen only by whether the proposal is a group one.
    case Refused:
    case Failed:
        TMessageService::MessageBox(Translate(group ? txtWorkNumberUnknown : txtInitialsTaken));
        card->FocusCode();
        return;
    }
}

void TFormMain::ShowWaitAccept()
{
    ShowCard(ciWaitAccept);
}

void TFormMain::ButtonBackToSelectExamFromSendProposalClick()
{
    fCardSendProposal->ClearFields();
    ShowCard(ciSelectExam);
    // Reloads the exam list for the organizer and key kept in the session.
    OpenExamList(fSession.SelectedOrganizer, fSession.SelectedExKey);
}

// The result comes back through the road's signals: Withdrawn shows the proposal card again, and
// Failed reports the error.
void TFormMain::ButtonBackToSendProposalClick()
{
    // A withdrawal that fails is reported: the examinee stays on the waiting card and the
    // polling goes on.
    fRoad->Withdraw();
}
