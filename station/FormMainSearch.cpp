// The start card's search and the exam list.
#include "BackendWorker.h"
#include "BusyCursor.h"
#include "CardSelectExam.h"
#include "CardStart.h"
#include "ExamListModel.h"
#include "FormMain.h"
#include "PollarisError.h"
#include "StationBackend.h"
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
    TBusyCursor busy;
    const bool found = !fBackend
                            ->Wait<QList<QSqlRecord>>([&](IStationBackend& backend) {
                                return backend.ExamList(login, exKey);
                            })
                            .isEmpty();
    if (found) {
        ShowCard(ciSelectExam);
        OpenExamList(login, exKey);
        fSession.SelectedOrganizer = login;
        fSession.SelectedExKey = exKey;
    } else {
        start->SetSearchResult(Translate(txtExamNotFound));
        start->FocusExKey();
    }
}

void TFormMain::OpenExamList(const QString& Login, const QString& ExKey)
{
    TBusyCursor busy;
    TCardSelectExam* card = fCardSelectExam;
    try {
        const QList<QSqlRecord> rows = fBackend->Wait<QList<QSqlRecord>>(
            [&](IStationBackend& backend) { return backend.ExamList(Login, ExKey); });
        card->SetUpdatesEnabled(false);
        fExamList->Load(rows);
        QList<TCardSelectExam::TColumn> columns;
        for (const TListColumn& column : VisibleColumns)
            columns.append({column.Width, Translate(column.Caption)});
        card->ShowColumns(columns);
        card->SelectFirstRow();
        card->SetUpdatesEnabled(true);
    } catch (const EPollarisError& error) {
        card->SetUpdatesEnabled(true);
        qCWarning(lcWorkflow) << "Exam list:" << error.Explained();
        throw EPollarisError(Translate(txtUnableToConnect), error.Explained());
    } catch (...) {
        card->SetUpdatesEnabled(true);
        qCWarning(lcWorkflow) << "Exam list: unknown error";
        throw EPollarisError(Translate(txtUnableToConnect), QStringLiteral("unknown error"));
    }
}

void TFormMain::ButtonBackToStartFromSelectExamClick()
{
    fExamList->Close();
    fBackend->Wait<void>([](IStationBackend& backend) { backend.Close(); });
    ShowCard(ciStart);
}
