/*
 * Shows an exam's statistics in one window: a summary label beside a Refresh button, the score
 * histogram, a nine-column question table and a status line. The constructor lays these out and
 * loads once. Each Refresh calls the loader with a fresh TStatsSource. On success it rewrites the
 * title, summary, histogram and every table row. A failed load leaves the earlier figures in place
 * and shows the error in red in the status line.
 */
#include "StatisticsView.h"

#include "PollarisError.h"
#include "ScoreHistogram.h"
#include "StatsReport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcStatistics, "pollaris.admin.statistics")

TStatisticsView::TStatisticsView(TLoader load, QWidget* parent)
    : QWidget(parent), fLoad(std::move(load)), fSummary(new QLabel(this)),
      fHistogram(new TScoreHistogram(this)), fQuestions(new QTableWidget(0, 9, this)),
      fStatus(new QLabel(this)), fRefresh(new QPushButton(tr("&Refresh"), this))
{
    setWindowTitle(tr("Statistics"));
    fSummary->setObjectName(QStringLiteral("StatisticsSummary"));
    fSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fQuestions->setObjectName(QStringLiteral("StatisticsQuestions"));
    // These nine labels match the nine columns the table is created with and the nine texts
    // Refresh builds for each row.
    fQuestions->setHorizontalHeaderLabels({tr("#"), tr("Subject"), tr("Question"), tr("Key"),
                                           tr("Facility"), tr("Discrimination"), tr("Unanswered"),
                                           tr("Flags"), tr("Chosen")});
    fQuestions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fQuestions->setSelectionBehavior(QAbstractItemView::SelectRows);
    fQuestions->verticalHeader()->hide();
    fQuestions->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    fQuestions->horizontalHeader()->setStretchLastSection(true);
    fQuestions->setAccessibleName(tr("Questions"));
    fStatus->setWordWrap(true);

    auto* top = new QHBoxLayout;
    top->addWidget(fSummary, 1);
    top->addWidget(fRefresh, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fHistogram, 2);
    layout->addWidget(fQuestions, 3);
    layout->addWidget(fStatus);
    connect(fRefresh, &QPushButton::clicked, this, &TStatisticsView::Refresh);
    resize(1000, 700);
    // Loading starts inside the constructor, so the loader must already be able to run when the
    // view is built.
    Refresh();
}

void TStatisticsView::Refresh()
{
    // A fresh source each time, so figures from an earlier load cannot carry over. The loader
    // fills Title, Late and Failed, which the summary uses.
    TStatsSource source;
    try {
        fStats = fLoad(source);
    } catch (const EPollarisError& e) {
        qCWarning(lcStatistics) << "analysis failed:" << e.Explained();
        fStatus->setStyleSheet(QStringLiteral("color: #b00020"));
        fStatus->setText(tr("Cannot analyse the results: %1").arg(e.message()));
        return;
    }
    setWindowTitle(tr("Statistics: %1").arg(source.Title));
    fSummary->setText(tr("%1 examinees scored (%2 late, left out; %3 records not scored)\n"
                         "Score of %4: mean %5, median %6, standard deviation %7\n"
                         "Cronbach's alpha (KR-20): %8")
                          .arg(fStats.Examinees)
                          .arg(source.Late)
                          .arg(source.Failed)
                          .arg(fStats.MaxScore)
                          .arg(StatsNumber(fStats.Mean), StatsNumber(fStats.Median),
                               StatsNumber(fStats.StandardDeviation), StatsNumber(fStats.Alpha)));
    fHistogram->SetStats(fStats);
    // setRowCount drops surplus rows and the loop replaces every cell, so no row from an earlier
    // load survives.
    fQuestions->setRowCount(int(fStats.Items.size()));
    for (int row = 0; row < fStats.Items.size(); ++row) {
        const TItemStats& item = fStats.Items.at(row);
        const QStringList texts{QString::number(item.Number),
                                item.Subject,
                                item.Name,
                                item.Key,
                                StatsNumber(item.Facility),
                                StatsNumber(item.Discrimination),
                                StatsNumber(item.UnansweredShare),
                                item.Flags.join(QStringLiteral("; ")),
                                ChosenText(item)};
        for (int column = 0; column < texts.size(); ++column) {
            auto* cell = new QTableWidgetItem(texts.at(column));
            // Every cell of a flagged question gets the pale red background, so the whole row
            // stands out.
            if (!item.Flags.isEmpty())
                cell->setBackground(QColor(0xfd, 0xe8, 0xe8));
            fQuestions->setItem(row, column, cell);
        }
    }
    // Clears the red style left by an earlier failure. The status then stays empty unless nobody
    // has been scored.
    fStatus->setStyleSheet(QString());
    fStatus->setText(fStats.Examinees == 0 ? tr("No scored result yet") : QString());
}
