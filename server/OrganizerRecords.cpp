/*
 * Derives an application's time left, station silence and state word from its stored fields, for
 * the organizer's view.
 */
#include "OrganizerRecords.h"

qint64 TApplication::RemainingSeconds() const
{
    return Running() ? qMax<qint64>(0, DurationSeconds - SecondsSinceStart) : 0;
}

bool TApplication::Silent() const
{
    // A station never heard (-1) counts from the start: 100 s after start with no beat is silent,
    // since 100 >= 95.
    const qint64 quiet = SecondsSinceHeard >= 0 ? SecondsSinceHeard : SecondsSinceStart;
    return Running() && quiet >= SilentSeconds;
}

QString TApplication::StateText() const
{
    if (Annulled)
        return QStringLiteral("annulled");
    switch (State) {
    case TApplicationState::Waiting:
        return Accepted ? QStringLiteral("accepted") : QStringLiteral("waiting");
    case TApplicationState::Admitted:
        return QStringLiteral("admitted");
    case TApplicationState::Running:
        return QStringLiteral("running");
    case TApplicationState::Finished:
        return QStringLiteral("finished");
    default:
        return QString(ApplicationStateLetter(State));
    }
}
