// The entry proposal and the wait for the organizer's decision.
#include "BusyCursor.h"
#include "CardSelectExam.h"
#include "CardSendProposal.h"
#include "CardWaitAccept.h"
#include "CardWaitExam.h"
#include "DataModuleMain.h"
#include "ExamListModel.h"
#include "ExamTree.h"
#include "FormMain.h"
#include "MessageService.h"
#include "PollarisError.h"
#include "TitlePanel.h"
#include "TranslateTable.h"
#include "VeltranoUtils.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <exception>

bool TFormMain::TakeSelectedExam()
{
    if (!fExamList->IsOpen())
        return false;
    const int current = fCardSelectExam->cxGridSelectExamDBTableView->currentIndex().row();
    const int row = current >= 0 ? current : 0;
    if (row >= fExamList->rowCount())
        return false;
    fShowAutoResult =
        fExamList->Field(row, QStringLiteral("AutoResult")).toString().startsWith(u'Y');
    fCID = fExamList->Field(row, QStringLiteral("CID")).toLongLong();
    fEID = fExamList->Field(row, QStringLiteral("ID")).toLongLong();
    fExamTree->SetName(fExamList->Field(row, QStringLiteral("Exam")).toString());
    fDuration = TExamListModel::WholeMinutes(fExamList->Field(row, QStringLiteral("Duration")));
    return true;
}

void TFormMain::ButtonOfferExamClick()
{
    if (!TakeSelectedExam())
        return;
    TCardSendProposal* card = fCardSendProposal;
    fProposalAsGroupStudent = false;
    card->PanelStudentInfo->show();
    card->LabelSendProposal->setText(Translate(12));
    card->LabelTel->setText(Translate(45));
    card->LabelTicket->setText(Translate(46));
    ShowCard(ciSendProposal);
    card->EditSendProposal->clear();
    card->EditSendProposal->setMaxLength(TCardSendProposal::InitialsMaxLength);
    card->EditSendProposal->setFocus();
}

void TFormMain::ButtonOfferAsGroupStudentClick()
{
    if (!TakeSelectedExam())
        return;
    TCardSendProposal* card = fCardSendProposal;
    fProposalAsGroupStudent = true;
    card->PanelStudentInfo->hide();
    card->LabelTicket->setText(Translate(16));
    ShowCard(ciSendProposal);
    card->EditSendProposal->clear();
    card->EditSendProposal->setMaxLength(TCardSendProposal::InitialsMaxLength);
    card->MaskEditTel->clear();
    card->EditTicket->clear();
    card->EditTicket->setFocus();
}

void TFormMain::ButtonSendProposalClick()
{
    TCardSendProposal* card = fCardSendProposal;
    const QString code = card->EditTicket->text();
    bool valid = TVeltranoUtils::IsValidTicketOrWorkNumber(code);
    if (valid) {
        valid = fProposalAsGroupStudent ? fDataModuleMain->GetIsExistsValidIdentity(code, fCID)
                                        : fDataModuleMain->GetIsExistsValidTicket(code, fEID, fCID);
    }
    if (!valid) {
        // A wrong number costs ten seconds, so numbers cannot be tried quickly one after another.
        std::exception_ptr interrupted;
        {
            TBusyCursor busy;
            try {
                TVeltranoUtils::WaitProcessingMessages(TStationOptions::WrongNumberWaitSteps,
                                                       fOptions.WrongNumberWaitStep);
            } catch (...) {
                interrupted = std::current_exception();
            }
        }
        TMessageService::MessageBox(Translate(fProposalAsGroupStudent ? 47 : 48));
        ButtonBackToSelectExamFromSendProposalClick();
        if (interrupted)
            std::rethrow_exception(interrupted);
        return;
    }

    const QDateTime now = QDateTime::currentDateTime();
    const QString tel = card->MaskEditTel->text();
    fCorrectStartDateTime = false;
    const QString initials = TVeltranoUtils::TrimControls(card->EditSendProposal->text());
    if (!fProposalAsGroupStudent && initials.isEmpty()) {
        card->EditSendProposal->setFocus();
        return;
    }
    QChar state;
    {
        TBusyCursor busy;
        state = fProposalAsGroupStudent
                    ? fDataModuleMain->InsertOrUpdateGroupExaminer(fCID, fEID, code, now, now, fSID,
                                                                   fSEID)
                    : fDataModuleMain->InsertStudentAndExaminer(initials, tel, code, fCID, fEID,
                                                                now, now, fSID, fSEID);
    }
    ProceedWithState(state);
}

void TFormMain::ProceedWithState(QChar state)
{
    TCardSendProposal* card = fCardSendProposal;
    switch (state.unicode()) {
    case u'a':
        fCorrectStartDateTime = true;
        ShowWaitAccept();
        return;
    case u'f':
        TMessageService::MessageBox(Translate(36));
        card->EditTicket->setFocus();
        return;
    case u'p':
    case u'w':
        // Without a run to resume, the examinee waits for the acceptance again and the stored
        // start time stays in force.
        if (!LoadSavedExam(fSEID))
            ShowWaitAccept();
        return;
    case u'x':
        throw EPollarisError(Translate(13));
    default:
        TMessageService::MessageBox(Translate(fProposalAsGroupStudent ? 18 : 17));
        card->EditTicket->setFocus();
        return;
    }
}

bool TFormMain::LoadSavedExam(qint64 examinerId)
{
    // The resume file of a running exam is written and read by the exam run, which this
    // station does not have yet; until then no run can be resumed.
    Q_UNUSED(examinerId);
    return false;
}

void TFormMain::ShowWaitAccept()
{
    ShowCard(ciWaitAccept);
    fTaskManager->SetTaskKind(tkSendProposal);
}

void TFormMain::ButtonBackToSelectExamFromSendProposalClick()
{
    TCardSendProposal* card = fCardSendProposal;
    card->EditSendProposal->clear();
    card->MaskEditTel->clear();
    card->EditTicket->clear();
    ShowCard(ciSelectExam);
    OpenExamList(fSelectedOrganizer, fSelectedExKey);
}

void TFormMain::ButtonBackToSendProposalClick()
{
    fTaskManager->SetTaskResult(tkBreak);
    fTaskManager->SetTaskKind(tkNone);
    fCardWaitAccept->LabelCounter->setText(QStringLiteral("9"));
    ShowCard(ciSendProposal);
}

void TFormMain::UpdateSendProposalCounter(TTaskManager* sender)
{
    fCardWaitAccept->LabelCounter->setText(QString::number(sender->Counter()));
}

void TFormMain::UpdateSendProposal(TTaskManager*)
{
    CheckOrganizerDecline();
    CheckOrganizerAccept();
}

void TFormMain::CheckOrganizerDecline()
{
    bool declined = false;
    {
        TBusyCursor busy;
        declined = fDataModuleMain->IsOrganizerDecline(fSEID);
    }
    if (declined)
        fTaskManager->SetTaskResult(trDeclined);
}

void TFormMain::CheckOrganizerAccept()
{
    bool accepted = false;
    {
        TBusyCursor busy;
        accepted = fDataModuleMain->IsOrganizerAccept(fSEID);
    }
    if (accepted)
        fTaskManager->SetTaskResult(trAccepted);
}

void TFormMain::TaskAccepted(TTaskManager* sender)
{
    switch (sender->TaskKind()) {
    case tkSendProposal:
        ShowCard(ciWaitExam);
        fCardWaitExam->PanelWaitExamInfo->hide();
        fCardWaitExam->LabelExamStartCounter->hide();
        // The download runs on the next tick, through the exam run's download hook.
        sender->SetTaskKind(tkDownloadExam);
        return;
    // The steps after the download come with the exam run.
    case tkNone:
    case tkDownloadExam:
    case tkAdvert:
    case tkWaitExamStart:
    case tkExamProcess:
    case tkExamFinihshed:
        return;
    }
}

void TFormMain::TaskDeclined(TTaskManager* sender)
{
    const TTaskKind kind = sender->TaskKind();
    sender->SetTaskKind(tkNone);
    TMessageService::MessageBox(Translate(kind == tkSendProposal ? 20 : 21));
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
    TBusyCursor busy;
    fDataModuleMain->DoDeclineSingle(fSEID, fSID);
}
