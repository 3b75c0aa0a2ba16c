// The start card's search and the exam list.
#include "BusyCursor.h"
#include "CardSelectExam.h"
#include "CardStart.h"
#include "DataModuleMain.h"
#include "ExamListModel.h"
#include "FormMain.h"
#include "PollarisError.h"
#include "TranslateTable.h"
#include "VeltranoUtils.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>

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
    qint32 Caption;
};
constexpr TListColumn VisibleColumns[] = {{300, 5}, {450, 6}, {300, 25}};

} // namespace

void TFormMain::SearchExam()
{
    TCardStart* start = fCardStart;
    const QString login = TVeltranoUtils::TrimControls(start->EditOrganizerName->text());
    if (login.isEmpty()) {
        start->EditOrganizerName->setFocus();
        return;
    }
    const QString exKey = start->EditActiveExamPassword->text();
    if (exKey.size() != ExKeyLength) {
        start->LabelSerachResult->setText(Translate(4));
        start->EditActiveExamPassword->setFocus();
        return;
    }
    TBusyCursor busy;
    if (fDataModuleMain->Search_Exam_For_Client_And_Exkey(QStringLiteral("Y"), login, exKey)) {
        ShowCard(ciSelectExam);
        OpenExamList(login, exKey);
        fSelectedOrganizer = login;
        fSelectedExKey = exKey;
    } else {
        start->LabelSerachResult->setText(Translate(4));
        start->LabelSerachResult->setAlignment(Qt::AlignCenter);
        start->EditActiveExamPassword->setFocus();
    }
}

void TFormMain::OpenExamList(const QString& Login, const QString& ExKey)
{
    TBusyCursor busy;
    QTableView* grid = fCardSelectExam->cxGridSelectExamDBTableView;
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
        grid->setUpdatesEnabled(false);
        fExamList->Load(query);
        for (int column = 0; column < fExamList->columnCount(); ++column) {
            const bool visible = column < int(std::size(VisibleColumns));
            grid->setColumnHidden(column, !visible);
            if (visible) {
                grid->setColumnWidth(column, VisibleColumns[column].Width);
                fExamList->setHeaderData(column, Qt::Horizontal,
                                         Translate(VisibleColumns[column].Caption));
            }
        }
        // As in any opened list, the first row is the current one.
        if (fExamList->rowCount() > 0)
            grid->selectRow(0);
        grid->setUpdatesEnabled(true);
    } catch (...) {
        grid->setUpdatesEnabled(true);
        throw EPollarisError(Translate(3));
    }
}

void TFormMain::ButtonBackToStartFromSelectExamClick()
{
    fExamList->Close();
    fDataModuleMain->Close();
    ShowCard(ciStart);
}
