#pragma once

#include "ResultScorer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// What one question did in an exam.
struct TItemStats
{
    int Number = 0; // 1-based, in the project's tree order
    QString Subject;
    QString Name;
    QString Key; // the compact key, "C" or "1-A, 2-B"
    int Variants = 0;
    int Blocks = 0;
    int Correct = 0;
    int Unanswered = 0;
    double Facility = 0;        // share of examinees with the question right
    double Discrimination = 0;  // point-biserial of right/wrong against the rest of the score
    double UpperLower = 0;      // share right among the best 27 % less among the weakest 27 %
    double UnansweredShare = 0; // share of examinees who marked nothing
    // How often each variant was marked: [block][variant].
    QList<QList<int>> Chosen;
    QStringList Flags;
};

struct TScoreBin
{
    double From = 0;
    double To = 0; // the last bin holds its upper end, the others do not
    int Count = 0;
};

// What the whole exam did. Figures that need more examinees than there are (a deviation of one
// score, a correlation without spread) are NaN.
struct TExamStats
{
    int Examinees = 0;
    double MaxScore = 0;
    double Mean = 0;
    double Median = 0;
    double StandardDeviation = 0; // of the sample (n - 1)
    double Alpha = 0;             // Cronbach's alpha of the question scores; KR-20 for 0/1 items
    QList<TScoreBin> Histogram;
    QList<TItemStats> Items;
};

// Collects the scored answers of one examinee after another and computes the item analysis:
// the questions in the project's order and with its names, whatever order each examinee saw.
class TItemAnalysis
{
public:
    // Facility at or below this, or at or above 1 less this, is flagged.
    static constexpr double FacilityMargin = 0.1;

    // The record the scorer holds installed.
    void Add(const TResultScorer& scorer);
    TExamStats Result() const;

private:
    struct TItem
    {
        TItemStats Stats;
        std::vector<double> Scores; // per examinee
        std::vector<bool> Right;    // per examinee
    };
    std::vector<TItem> fItems;
    std::vector<double> fScores;   // the exam's score per examinee, as `results` reports it
    std::vector<double> fItemSums; // the sum of the question scores per examinee
    double fMaxScore = 0;
};

// Where an analysis came from, for its reports.
struct TStatsSource
{
    qint64 Exam = 0;
    QString Title;  // the exam's title
    int Late = 0;   // scored examinees who finished late
    bool LateTaken = false; // late ones counted in (else left out of the figures)
    int Failed = 0; // records that could not be scored
};

// "0.85", or "-" for a figure that could not be computed.
QString StatsNumber(double value, int decimals = 2);
