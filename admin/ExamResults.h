#pragma once

#include "IntegritySignals.h"
#include "ItemAnalysis.h"
#include "OrganizerRecords.h"
#include "ResultScorer.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>

class IOrganizerBackend;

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
    bool Late = false;       // finished after the deadline (TExamResults::Counts)
    QStringList Notes;       // "LATE: ...", "not accepted", "signals: ...", "FAILED: ..."
    TIntegritySignals Signals; // what the examinee's station reported
    TOutcome Outcome = roNotScored;
};

// The results of one exam: its published project (or a file checked against it) and every
// application the results count, scored one after another with TResultScorer. The `results`,
// `stats` and CSV outputs all read the exam through this one class, so they count the same rows
// the same way.
//
// Late finishes: the server marks a finish that reached it after the deadline (its own start,
// the exam's duration and grace) without a commitment made in time (db/routines.sql,
// FinishApplication); a row it did not judge (finished before it did, or written by hand) is
// late when its stored times show a longer run than the deadline allows. A late row is always
// listed, with its score and a "LATE" note, and counts in no figure and no result file (the
// statistics, `results --json`) unless the organizer takes late finishes in (SetTakeLate):
// never silently in full.
class TExamResults
{
public:
    // Raises when the exam does not exist or the project is not the published one. With all,
    // every application is visited; else only the finished, accepted, not annulled ones.
    TExamResults(IOrganizerBackend& backend, qint64 exam, const QString& projectFile, bool all);
    ~TExamResults();

    // Visits every row in the order of the applications. Failures of one record are the row's.
    void ForEach(const std::function<void(const TResultRow& row)>& visit);

    // Late rows count as well: the organizer accepted them.
    void SetTakeLate(bool take) { fTakeLate = take; }
    bool TakeLate() const { return fTakeLate; }
    // Whether a visited row counts in the figures and result files: scored, and in time unless
    // late rows are taken in.
    bool Counts(const TResultRow& row) const
    {
        return row.Outcome == TResultRow::roScored && (!row.Late || fTakeLate);
    }

    TResultScorer& Scorer() { return *fScorer; }
    const QString& OrganizerLogin() const { return fOrganizerLogin; }
    const QString& Title() const { return fTitle; }
    qint64 DurationSeconds() const { return fDuration; }

private:
    void VisitRow(const TResultRecord& record, TExamTreeBase& tree,
                  const std::function<void(const TResultRow& row)>& visit);

    IOrganizerBackend& fBackend;
    qint64 fExam;
    bool fAll;
    bool fTakeLate = false;
    qint64 fDuration = 0;
    qint64 fGrace = 0;
    QString fOrganizerLogin;
    QString fTitle;
    std::unique_ptr<TResultScorer> fScorer;
};

// The exam's project as the organizer scores it: the published project, or projectFile when
// named (checked against the published fingerprint), with the answer keys stored at its
// publishing. Every tool that scores an exam of the server reads it through this.
TScoringProject ScoringProject(IOrganizerBackend& backend, qint64 exam,
                               const QString& projectFile = {});
// A finished application's answers scored against the project, the result header filled as
// the station fills it (the organizer's login, the initials, start and finish).
std::unique_ptr<TResultScorer> ScoredResult(IOrganizerBackend& backend,
                                            const TScoringProject& project, qint64 application);

// "1:05:09" for a count of seconds.
QString ResultDurationText(qint64 seconds);

// The item analysis of every record the results score; fills source.
TExamStats AnalyseResults(TExamResults& results, TStatsSource& source);
