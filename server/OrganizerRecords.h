#pragma once

#include "ApplicationState.h"
#include "IntegritySignals.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

// What the organizer's servers answer (IOrganizerBackend), one record per kind of answer.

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
    bool Late = false;            // finished after the deadline (the one rule of the results)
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

// A station address the server refused for a while after too many wrong ticket or work numbers.
struct TGuessRefusal
{
    QString Address;
    qint64 Exam = 0; // 0: the organizer's work numbers
    QDateTime From;
    QDateTime Until;
    qint64 Refused = 0;   // checks and applications turned away
    bool Current = false; // still refused by the server's clock
};

// The exam as the results head it.
struct TExamHeader
{
    QString Title;
    QString OrganizerLogin;
    qint64 DurationSeconds = 0;
    qint64 GraceSeconds = 0;
};

// One application as the results read it, the stored answers included.
struct TResultRecord
{
    qint64 ID = 0;
    QString Initials;
    QString Number; // ticket or work number
    QString State;  // the stored letter
    bool Accepted = false;
    bool Annulled = false;
    QDateTime Start, Finish;   // invalid when not stored
    QByteArray Answers;        // empty when none are stored
    qint64 ServerSeconds = -1; // the run by the server's own stamps; -1 without both
    TIntegritySignals Signals;
    bool Late = false;       // finished after the deadline
    bool LateMarked = false; // the server judged the lateness at the finish
    bool Committed = false;  // a commitment to the answers is on record
};

// A finished application's stored result, for its sheet.
struct TStoredResult
{
    QString State;
    bool Annulled = false;
    QByteArray Answers; // null when none are stored
    QDateTime Start, Finish;
    QString Initials;
    QString OrganizerLogin;
};

// What an examinee's receipt is checked against.
struct TStoredReceipt
{
    QString AnswersSha256; // empty without stored answers
    QString Finish;        // "yyyy-MM-dd HH:mm:ss" as the server's clock wrote it
    QString State;
    bool Annulled = false;
    QString Initials;
    qint64 Exam = 0;
};

// What the database holds of a published exam: the fingerprint of its project, the keys of its
// seal (empty texts: none) and the answer keys taken out of the project (null when none).
struct TPublication
{
    QString Hash;
    QString SealKey;
    QString AdvertKey;
    QVariant AnswerKeys;
};

// An exam as the organizer adds it.
struct TNewExam
{
    qint64 Organizer = 0;
    QString Title;
    qint64 DurationSeconds = 0;
    // How long after start + duration a finish still counts as on time.
    qint64 GraceSeconds = 60;
    QString ExKey; // the exam password
    bool Active = false;
    bool AutoResult = false;
};

// A group student as added: the record and the new work number.
struct TGroupStudent
{
    qint64 ID = 0;
    QString WorkNumber;
};
