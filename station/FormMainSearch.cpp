// The start card's search and the exam list.
#include "BusyCursor.h"
#include "CardSelectExam.h"
#include "CardStart.h"
#include "DataModuleMain.h"
#include "ExamListModel.h"
#include "FormMain.h"
#include "PollarisError.h"
#include "StationLog.h"
#include "StationTexts.h"
#include "VeltranoUtils.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

constexpr qsizetype ExKeyLength = 8;

const QString ExamListStatement =
    QStringLiteral("select ec.Login, ee.Exam, ee.Duration / 60 As Duration, ee.ExKey,  ee.Active, "
                   "ee.ID, ee.CID, ee.AutoResult\r\n"
                   "from QZ_Exams ee\r\n"
                   "join QZ_Clients ec on ec.ID = ee.CID\r\n"
                   "where (ee.Active = :Active) and (ec.Login = :Login) and (ee.ExKey = :ExKey);");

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
    if (fDataModuleMain->Search_Exam_For_Client_And_Exkey(QStringLiteral("Y"), login, exKey)) {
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
        fDataModuleMain->Connect();
        QSqlQuery query(fDataModuleMain->Connection());
        if (!query.prepare(ExamListStatement))
            throw EPollarisError(query.lastError().text());
        query.bindValue(QStringLiteral(":Active"), QStringLiteral("Y"));
        query.bindValue(QStringLiteral(":Login"), Login);
        query.bindValue(QStringLiteral(":ExKey"), ExKey);
        if (!query.exec())
            throw EPollarisError(query.lastError().text());
        card->SetUpdatesEnabled(false);
        fExamList->Load(query);
        QList<TCardSelectExam::TColumn> columns;
        for (const TListColumn& column : VisibleColumns)
            columns.append({column.Width, Translate(column.Caption)});
        card->ShowColumns(columns);
        card->SelectFirstRow();
        card->SetUpdatesEnabled(true);
    } catch (const EPollarisError& error) {
        card->SetUpdatesEnabled(true);
        qCWarning(lcWorkflow) << "Exam list:" << error.message();
        throw EPollarisError(Translate(txtUnableToConnect));
    } catch (...) {
        card->SetUpdatesEnabled(true);
        qCWarning(lcWorkflow) << "Exam list: unknown error";
        throw EPollarisError(Translate(txtUnableToConnect));
    }
}

void TFormMain::ButtonBackToStartFromSelectExamClick()
{
    fExamList->Close();
    fDataModuleMain->Close();
    ShowCard(ciStart);
}
