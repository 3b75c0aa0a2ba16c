// The start card's search and the exam list.
#include "BackendWorker.h"
#include "BusyCursor.h"
#include "CardSelectExam.h"
#include "CardStart.h"
#include "ExamListModel.h"
#include "ExamSearch.h"
#include "FormMain.h"
#include "MessageService.h"
#include "PollarisError.h"
#include "StationLog.h"
#include "StationTexts.h"
#include "VeltranoUtils.h"

#include <QSqlRecord>

namespace {

constexpr qsizetype ExKeyLength = 8;

// The three visible columns: Login, Exam and Duration; the rest are hidden.
struct TListColumn
{
    int Width;
    TStationText Caption;
};
constexpr TListColumn VisibleColumns[] = {
    {300, txtColumnOrganizer}, {450, txtColumnExam}, {300, txtColumnDuration}};

} // namespace

void TFormMain::SearchExam()
{
    TCardStart* start = fCardStart;
    const QString login = TVeltranoUtils::TrimControls(start->Login());
    if (login.isEmpty()) {
        start->FocusLogin();
        return;
    }
    const QString exKey = start->ExKey();
    if (exKey.size() != ExKeyLength) {
        start->SetSearchResult(Translate(txtExamNotFound));
        start->FocusExKey();
        return;
    }
    // A press (or Enter) while the search waits for its answer is not a second search.
    if (fListing == TListing::Search)
        return;
    fListing = TListing::Search;
    fSearchCursor = std::make_unique<TBusyCursor>();
    fSearch->Find(login, exKey);
}

void TFormMain::OpenExamList(const QString& Login, const QString& ExKey)
{
    // The card shows the list it had until the server's answer replaces it.
    fListing = TListing::Reopen;
    fSearchCursor = std::make_unique<TBusyCursor>();
    fSearch->Find(Login, ExKey);
}

void TFormMain::ExamsFound(const QString& login, const QString& exKey,
                           const QList<QSqlRecord>& rows)
{
    if (TakeAbandonedFind())
        return;
    fSearchCursor.reset();
    const TListing listing = std::exchange(fListing, TListing::None);
    if (listing == TListing::None)
        return; // an earlier list, the newer one is on its way
    if (listing == TListing::Search) {
        if (rows.isEmpty()) {
            fCardStart->SetSearchResult(Translate(txtExamNotFound));
            fCardStart->FocusExKey();
            return;
        }
        ShowCard(ciSelectExam);
        fSession.SelectedOrganizer = login;
        fSession.SelectedExKey = exKey;
    }
    TCardSelectExam* card = fCardSelectExam;
    card->SetUpdatesEnabled(false);
    fExamList->Load(rows);
    QList<TCardSelectExam::TColumn> columns;
    for (const TListColumn& column : VisibleColumns)
        columns.append({column.Width, Translate(column.Caption)});
    card->ShowColumns(columns);
    card->SelectFirstRow();
    card->SetUpdatesEnabled(true);
}

void TFormMain::SearchFailed(std::exception_ptr error)
{
    if (TakeAbandonedFind())
        return;
    fSearchCursor.reset();
    const TListing listing = std::exchange(fListing, TListing::None);
    if (listing == TListing::Search) {
        // Reported as it came: the examinee stays on the start card.
        RoadFailed(error);
        return;
    }
    if (listing == TListing::None)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const EPollarisError& failure) {
        qCWarning(lcWorkflow) << "Exam list:" << failure.Explained();
    } catch (...) {
        qCWarning(lcWorkflow) << "Exam list: unknown error";
    }
    TMessageService::ErrorBox(Translate(txtUnableToConnect));
}

bool TFormMain::TakeAbandonedFind()
{
    if (fAbandonedFinds == 0)
        return false;
    --fAbandonedFinds;
    return true;
}

void TFormMain::ButtonBackToStartFromSelectExamClick()
{
    // A list still on its way is not shown: the examinee is on the start card again.
    fAbandonedFinds = fSearch->Finding();
    fListing = TListing::None;
    fSearchCursor.reset();
    fExamList->Close();
    fSearch->Release();
    ShowCard(ciStart);
}
