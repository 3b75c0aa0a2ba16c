#pragma once

#include "ItemAnalysis.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;
class TScoreHistogram;

// The desk's statistics of an exam: the figures, the score histogram and the questions with
// their facility, discrimination, chosen variants and flags, flagged rows marked. The loader runs
// the analysis (the one `stats` runs); a failure shows in the status line and the view stays.
class TStatisticsView : public QWidget
{
    Q_OBJECT

public:
    using TLoader = std::function<TExamStats(TStatsSource& source)>;
    explicit TStatisticsView(TLoader load, QWidget* parent = nullptr);

    void Refresh();
    const TExamStats& Stats() const { return fStats; }

private:
    TLoader fLoad;
    TExamStats fStats;
    QLabel* fSummary;
    TScoreHistogram* fHistogram;
    QTableWidget* fQuestions;
    QLabel* fStatus;
    QPushButton* fRefresh;
};
