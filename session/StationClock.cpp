/*
 * A single static source of the time; Now uses it when set, else the local system time.
 */
#include "StationClock.h"

namespace {

TStationClock::TSource& Source()
{
    static TStationClock::TSource source;
    return source;
}

} // namespace

QDateTime TStationClock::Now()
{
    return Source() ? Source()() : QDateTime::currentDateTime();
}

void TStationClock::SetSource(TSource source)
{
    Source() = std::move(source);
}
