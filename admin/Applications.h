#pragma once

#include "ApplicationState.h"
#include "IntegritySignals.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class TAdminServers;
class TResultScorer;
struct TScoringProject;

// One examinee's application to an exam, as the organizer sees it.
struct TApplication
{
    qint64 ID = 0;
    qint64 SID = 0;
    TApplicationState State = TApplicationState::None;
    bool Accepted = false;
    bool Annulled = false;
    qint64 GID = 0;
    QString Identity; // ticket or group work number
    QString Initials;
    QString Phone;
    QDateTime Start;              // the application's time until the exam starts, then the start
    QDateTime Finish;             // only for a finished application
    qint64 SecondsSinceStart = 0; // by the database server's clock
    qint64 DurationSeconds = 0;   // the exam's
    TIntegritySignals Signals;    // as the station reported them
    bool Late = false;            // finished after the deadline (Applications::LateColumn)
    // What the running station last said (its heartbeat): -1 when it has not said anything.
    int Answered = -1;
    int Flagged = 0;
    qint64 SecondsSinceHeard = -1; // by the database server's clock

    bool Waiting() const { return State == TApplicationState::Waiting && !Accepted; }
    bool Running() const { return State == TApplicationState::Running; }
    bool Finished() const { return State == TApplicationState::Finished && !Annulled; }
    // A running exam whose station has not been heard for SilentSeconds (three missed beats),
    // counting from the start when it never was.
    static constexpr qint64 SilentSeconds = 95;
    bool Silent() const;
    // Seconds left of a running exam; never below 0.
    qint64 RemainingSeconds() const;
    // "waiting", "accepted", "admitted", "running", "finished", "annulled", or the letter.
    QString StateText() const;
};

// The organizer's operations on applications, shared by the console commands and the desk.
// Each raises EPollarisError with a message that names the application.
namespace Applications {

// Whether a finished application is late, as a column of a statement over QZ_Examiners e joined
// with its exam x: the server's mark at the finish (FinishApplication), or, for a row it did not
// judge, a run longer than the exam's duration and grace by the stored times or the server's
// own stamps. The one rule of lateness for the results, the statistics and the desk.
extern const char* const LateColumn;

// Raises when the exam does not exist: a mistyped number is not "nobody applied".
void CheckExamExists(TAdminServers& servers, qint64 exam);
// The exam's applications in the order they came; an empty state lists every one.
QList<TApplication> List(TAdminServers& servers, qint64 exam, const QString& state = {});
void Accept(TAdminServers& servers, qint64 examiner);
// The station sees a declined application as a deleted record; a ticket examinee's student
// record goes with it, a group student stays.
void Decline(TAdminServers& servers, qint64 examiner);
// The signals a station stored with its application, as the organizer sees them; text that
// is not a signals object reads as none.
TIntegritySignals SignalsFromColumn(const QVariant& value);
// Ends a running exam without a result.
void Annul(TAdminServers& servers, qint64 examiner);

// The published project of the exam as the stations get it (without its answer keys):
// downloaded from the file store, unsealed with the key the organizer's account reads, checked
// against its fingerprint. Raises EExamNotSealed for an exam published before exams were sealed.
QByteArray PublishedProject(TAdminServers& servers, qint64 exam);
// The exam's project as the organizer scores it: the published project, or projectFile when
// named (checked against the published fingerprint), with the answer keys stored at its
// publishing. Every tool that scores an exam of the server reads it through this.
TScoringProject ScoringProject(TAdminServers& servers, qint64 exam,
                               const QString& projectFile = {});
// A finished application's answers scored against the project, the result header filled as
// the station fills it (the organizer's login, the initials, start and finish).
std::unique_ptr<TResultScorer> ScoredResult(TAdminServers& servers, const TScoringProject& project,
                                            qint64 examiner);

} // namespace Applications
