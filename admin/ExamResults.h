#pragma once

#include "IntegritySignals.h"
#include "ItemAnalysis.h"
#include "ResultScorer.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>

class QSqlQuery;
class TAdminServers;

// One application of an exam as the results see it. A scored row's answers are in the scorer's
// tree while the row is visited.
struct TResultRow
{
    enum TOutcome
    {
        roScored,
        roNotScored, // annulled, or no answers stored
        roFailed,    // the answer record could not be read
    };

    qint64 ID = 0;
    QString Initials;
    QString Number; // ticket or work number
    QString State;
    bool Accepted = false;
    QDateTime Start, Finish; // invalid when not stored
    QString Taken;           // "0:30:00", "-" without both times
    bool Late = false;       // finished after the exam's time by the station's or the server's word
    QStringList Notes;       // "OVERRUN: ...", "not accepted", "signals: ...", "FAILED: ..."
    TIntegritySignals Signals; // what the examinee's station reported
    TOutcome Outcome = roNotScored;
};

// The results of one exam: its published project (or a file checked against it) and every
// application the results count, scored one after another with TResultScorer. The `results`,
// `stats` and CSV outputs all read the exam through this one class, so they count the same rows
// the same way.
class TExamResults
{
public:
    // Raises when the exam does not exist or the project is not the published one. With all,
    // every application is visited; else only the finished, accepted, not annulled ones.
    TExamResults(TAdminServers& servers, qint64 exam, const QString& projectFile, bool all);
    ~TExamResults();

    // Visits every row in the order of the applications. Failures of one record are the row's.
    void ForEach(const std::function<void(const TResultRow& row)>& visit);

    TResultScorer& Scorer() { return *fScorer; }
    const QString& OrganizerLogin() const { return fOrganizerLogin; }
    const QString& Title() const { return fTitle; }
    qint64 DurationSeconds() const { return fDuration; }

private:
    // Applications read from the database at a time.
    static constexpr int ResultPageRows = 500;
    void VisitRow(const QSqlQuery& records, TExamTreeBase& tree,
                  const std::function<void(const TResultRow& row)>& visit);

    TAdminServers& fServers;
    qint64 fExam;
    bool fAll;
    qint64 fDuration = 0;
    QString fOrganizerLogin;
    QString fTitle;
    std::unique_ptr<TResultScorer> fScorer;
};

// "1:05:09" for a count of seconds.
QString ResultDurationText(qint64 seconds);

// The item analysis of every record the results score; fills source.
TExamStats AnalyseResults(TExamResults& results, TStatsSource& source);
