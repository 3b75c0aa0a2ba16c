#pragma once

#include <QChar>
#include <QString>

// The state of an examinee's application, as the deployment's routines answer it. The stored
// letters are the database's; the code speaks of the states by name.
enum class TApplicationState : char16_t
{
    // No application: declined or withdrawn, or not the one this secret belongs to.
    None = 0,
    // Made, waiting for the organizer.
    Waiting = u'a',
    // Accepted by the organizer, not started yet.
    Admitted = u'w',
    // The exam runs (its start stamped by the server).
    Running = u'p',
    // The answers are stored (or the run was annulled).
    Finished = u'f',
    // Applying: the ticket's application exists under other initials.
    OtherInitials = u't',
    // Applying: these initials hold another ticket of the exam.
    InitialsTaken = u'd',
    // Applying: an unknown ticket or work number, or an exam that is not active.
    Unknown = u'n',
    // Applying: this address is refused for the exam for a while after too many wrong numbers.
    NumbersRefused = u'r',
    // The routine failed; for a running application, it was annulled.
    Failed = u'x',
};

// The state of a routine's answer letter; a letter of no state reads as Unknown, none as None.
inline TApplicationState ApplicationStateOf(QChar letter)
{
    switch (letter.unicode()) {
    case 0:
        return TApplicationState::None;
    case u'a':
    case u'w':
    case u'p':
    case u'f':
    case u't':
    case u'd':
    case u'n':
    case u'r':
    case u'x':
        return TApplicationState(letter.unicode());
    default:
        return TApplicationState::Unknown;
    }
}

// The stored letter of a state; a null QChar for None.
inline QChar ApplicationStateLetter(TApplicationState state)
{
    return QChar(char16_t(state));
}

// The letter for a log line ("-" for None).
inline QString StateLogText(TApplicationState state)
{
    return state == TApplicationState::None ? QStringLiteral("-") : QString(ApplicationStateLetter(state));
}
