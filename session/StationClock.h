#pragma once

#include <QDateTime>
#include <functional>

// The one clock the station's workflow reads: the local date and time. Tests set it to a time
// of their own; an empty source brings the system clock back.
class TStationClock
{
public:
    using TSource = std::function<QDateTime()>;

    static QDateTime Now();
    static void SetSource(TSource source);
};
