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
// What it keeps per examinee is the score and one bit per question (right or not), for the
// median and the best and weakest groups; every other figure is summed as the records pass.
class TItemAnalysis
{
public:
    // Facility at or below this, or at or above 1 less this, is flagged.
    static constexpr double FacilityMargin = 0.1;

    // The record the scorer holds installed.
    void Add(const TResultScorer& scorer);
    TExamStats Result() const;

private:
    // Sums of a figure less its first value (which keeps the sums exact for a figure that
    // never changes): the variance without a second pass.
    struct TSums
    {
        double First = 0, Sum = 0, Squares = 0;
        void Add(double value, size_t count);
        double Variance(size_t count) const; // of the population; NaN for none
    };
    struct TItem
    {
        TItemStats Stats;
        std::vector<int> Chosen; // [block * variants + variant]
        TSums Score;             // the question's score
        TSums Right;             // 1 right, 0 not
        TSums Rest;              // the sum of the other questions' scores
        double RightRest = 0;    // the sum of (right - first) * (rest - first)
    };
    std::vector<TItem> fItems;
    std::vector<double> fScores;   // the exam's score per examinee, as `results` reports it
    std::vector<quint64> fRights;  // per examinee, one bit per question
    size_t fWords = 0;             // words of fRights per examinee
    TSums fItemSums;               // the sum of the question scores per examinee
    std::vector<double> fRecordScores; // the record being added, per question
    double fMaxScore = 0;
};

// Where an analysis came from, for its reports.
struct TStatsSource
{
    qint64 Exam = 0;
    QString Title;  // the exam's title
    int Late = 0;   // scored examinees who finished late
    int Failed = 0; // records that could not be scored
};

// "0.85", or "-" for a figure that could not be computed.
QString StatsNumber(double value, int decimals = 2);
