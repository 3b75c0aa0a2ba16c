// The entry proposal and the wait for the organizer's decision.
#include "ApplicationSecret.h"
#include "BusyCursor.h"
#include "CardSelectExam.h"
#include "CardSendProposal.h"
#include "CardWaitAccept.h"
#include "CardWaitExam.h"
#include "ExamListModel.h"
#include "ExamRun.h"
#include "ExamTree.h"
#include "FormMain.h"
#include "MessageService.h"
#include "PollarisError.h"
#include "ServerErrors.h"
#include "StationBackend.h"
#include "StationLog.h"
#include "StationTexts.h"
#include "VeltranoUtils.h"

#include <exception>

bool TFormMain::TakeSelectedExam()
{
    if (!fExamList->IsOpen())
        return false;
    const int current = fCardSelectExam->CurrentRow();
    const int row = current >= 0 ? current : 0;
    if (row >= fExamList->rowCount())
        return false;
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
    fCardSendProposal->ClearFields();
    fCardSendProposal->FocusCode();
}

void TFormMain::ButtonSendProposalClick()
{
    TCardSendProposal* card = fCardSendProposal;
    // A press (or Enter) that arrives while a refused number costs its wait is not a second try.
    if (card->IsChecking())
        return;
    const bool group = fSession.ProposalAsGroupStudent;
    const QString code = card->Code();
    bool valid = TVeltranoUtils::IsValidTicketOrWorkNumber(code);
    if (valid) {
        try {
            valid = group ? fBackend->WorkNumberExists(code, fSession.CID)
                          : fBackend->TicketExists(code, fSession.EID, fSession.CID);
        } catch (const EGuessingRefused&) {
            TMessageService::MessageBox(Translate(otNumbersRefused));
            card->FocusCode();
            return;
        }
    }
    if (!valid) {
        // A wrong number costs ten seconds, so numbers cannot be tried quickly one after another.
        // The card says so and takes no input meanwhile; afterwards the examinee corrects the
        // number on the same card, initials and phone kept.
        std::exception_ptr interrupted;
        card->SetChecking(true, Translate(otCheckingNumber));
        {
            TBusyCursor busy;
            try {
                constexpr int steps = TStationOptions::WrongNumberWaitSteps;
                TVeltranoUtils::WaitProcessingMessages(
                    steps, fOptions.WrongNumberWaitStep,
                    [card](int done) { card->SetCheckingProgress(done * 100 / steps); });
            } catch (...) {
                interrupted = std::current_exception();
            }
        }
        TMessageService::MessageBox(Translate(group ? txtWrongWorkNumber : txtWrongTicket));
        card->SetChecking(false);
        if (interrupted)
            std::rethrow_exception(interrupted);
        return;
    }

    const QString tel = card->Tel();
    const QString initials = TVeltranoUtils::TrimControls(card->Initials());
    if (!group && initials.isEmpty()) {
        card->FocusInitials();
        return;
    }
    IStationBackend::TApplied applied;
    {
        TBusyCursor busy;
        const QString secret = ApplicationSecret::New();
        applied = group ? fBackend->ApplyAsGroupStudent(code, fSession.CID, fSession.EID, secret)
                        : fBackend->ApplyWithTicket(initials, tel, code, fSession.CID,
                                                    fSession.EID, secret);
        fSession.SID = applied.Student;
        fSession.SEID = applied.Application;
        if (!KeepApplicationSecret(applied.State, applied.SecretTaken, secret))
            return;
    }
    ProceedWithState(applied.State);
}

bool TFormMain::KeepApplicationSecret(TApplicationState state, bool taken,
                                      const QString& secret)
{
    using enum TApplicationState;
    if (state != Waiting && state != Admitted && state != Running && state != Finished)
        return true;
    if (taken) {
        fSession.Secret = secret;
        // Without the file a restarted station could not go on with the application.
        if (!ApplicationSecret::Save(fOptions.DataFolder, fSession.SEID, secret))
            qCWarning(lcWorkflow) << "The secret of application" << fSession.SEID
                                  << "could not be kept in" << fOptions.DataFolder;
        return true;
    }
    // An earlier application of this examinee: its secret is on the computer it was made on.
    fSession.Secret = ApplicationSecret::Load(fOptions.DataFolder, fSession.SEID);
    if (!fSession.Secret.isEmpty() || state == Finished)
        return true;
    qCWarning(lcWorkflow) << "Application" << fSession.SEID
                          << "was made on another computer: its secret is not here";
    TMessageService::MessageBox(Translate(otApplicationElsewhere));
    fCardSendProposal->FocusCode();
    return false;
}

void TFormMain::ProceedWithState(TApplicationState state)
{
    TCardSendProposal* card = fCardSendProposal;
    switch (state) {
    case TApplicationState::Waiting:
        ShowWaitAccept();
        return;
    case TApplicationState::Finished:
        // Stored on the server, maybe just before this computer went down: nothing of it
        // needs to stay here.
        fExamRun->RemoveUploadedFiles();
        TMessageService::MessageBox(Translate(txtExamAlreadyEnded));
        card->FocusCode();
        return;
    case TApplicationState::Running:
    case TApplicationState::Admitted:
        // Without a run to resume, the examinee waits for the acceptance again and the stored
        // start time stays in force.
        if (!ResumeSavedExam())
            ShowWaitAccept();
        return;
    case TApplicationState::OtherInitials:
        // The ticket's application exists under other initials: the same examinee typing them
        // differently is told how to go on, and nobody else takes the application over.
        TMessageService::MessageBox(Translate(otTicketHasOtherInitials));
        card->FocusInitials();
        return;
    case TApplicationState::NumbersRefused:
        TMessageService::MessageBox(Translate(otNumbersRefused));
        card->FocusCode();
        return;
    case TApplicationState::Failed:
        throw EPollarisError(Translate(txtCouldNotConnect));
    default:
        TMessageService::MessageBox(
            Translate(fSession.ProposalAsGroupStudent ? txtWorkNumberUnknown : txtInitialsTaken));
        card->FocusCode();
        return;
    }
}

void TFormMain::ShowWaitAccept()
{
    ShowCard(ciWaitAccept);
    fTaskManager->SetTaskKind(tkSendProposal);
}

void TFormMain::ButtonBackToSelectExamFromSendProposalClick()
{
    fCardSendProposal->ClearFields();
    ShowCard(ciSelectExam);
    OpenExamList(fSession.SelectedOrganizer, fSession.SelectedExKey);
}

void TFormMain::ButtonBackToSendProposalClick()
{
    // A withdrawal that fails raises here: the examinee stays on the waiting card and the
    // polling goes on.
    fTaskManager->SetTaskResult(tkBreak);
    fTaskManager->SetTaskKind(tkNone);
    fCardWaitAccept->SetCounter(9);
    ShowCard(ciSendProposal);
}

void TFormMain::UpdateSendProposalCounter(TTaskManager* sender)
{
    fCardWaitAccept->SetCounter(sender->Counter());
}

void TFormMain::UpdateSendProposal(TTaskManager*)
{
    TApplicationState state;
    {
        TBusyCursor busy;
        state = fBackend->Poll(fSession.SEID, fSession.Secret);
    }
    // Gone: the organizer declined the application.
    if (state == TApplicationState::None)
        fTaskManager->SetTaskResult(trDeclined);
    else if (state == TApplicationState::Admitted || state == TApplicationState::Running)
        fTaskManager->SetTaskResult(trAccepted);
}

void TFormMain::TaskAccepted(TTaskManager* sender)
{
    switch (sender->TaskKind()) {
    case tkSendProposal:
        ShowCard(ciWaitExam);
        fCardWaitExam->ShowEmpty();
        // The download runs on the next tick, through the exam run's download hook.
        sender->SetTaskKind(tkDownloadExam);
        return;
    case tkNone:
    case tkDownloadExam:
    case tkAdvert:
    case tkWaitExamStart:
    case tkExamProcess:
    case tkExamFinihshed:
        ExamRunAccepted(sender->TaskKind());
        return;
    }
}

void TFormMain::TaskDeclined(TTaskManager* sender)
{
    const TTaskKind kind = sender->TaskKind();
    sender->SetTaskKind(tkNone);
    TMessageService::MessageBox(
        Translate(kind == tkSendProposal ? txtApplicationRejected : txtExpelled));
    EndStation();
}

void TFormMain::TaskBreak(TTaskManager* sender)
{
    if (sender->TaskKind() == tkSendProposal)
        DeclineSingle();
}

void TFormMain::TaskBeforeDestroy(TTaskManager* sender)
{
    if (sender->TaskKind() == tkSendProposal)
        DeclineSingle();
}

void TFormMain::DeclineSingle()
{
    QString cause;
    {
        TBusyCursor busy;
        try {
            if (fBackend->Withdraw(fSession.SEID, fSession.Secret))
                ApplicationSecret::Remove(fOptions.DataFolder, fSession.SEID);
            else
                cause = QStringLiteral("refused");
        } catch (const EPollarisError& error) {
            cause = error.message();
        }
    }
    if (!cause.isEmpty()) {
        qCWarning(lcWorkflow) << "The application" << fSession.SEID
                              << "could not be withdrawn:" << cause;
        throw EPollarisError(Translate(txtCouldNotConnect));
    }
}
