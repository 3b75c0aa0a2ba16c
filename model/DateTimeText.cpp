/*
 * Converts between TDateTime day counts and QDateTime, and formats either as station text. The
 * whole-day part alone picks the date and the fraction is the time of day, so -1.25 is 06:00 on
 * 1899-12-29.
 */
#include "DateTimeText.h"

#include <cmath>

namespace {

const QDate Epoch(1899, 12, 30);
constexpr qint64 MillisecondsPerDay = 86'400'000;

} // namespace

QDateTime DateTimeFromValue(TDateTime value)
{
    if (!std::isfinite(value))
        return QDateTime(Epoch, QTime(0, 0));
    // Before the epoch the fraction still counts forward from midnight of its day.
    const double days = std::trunc(value);
    const double fraction = std::abs(value - days);
    qint64 ms = qint64(std::llround(fraction * MillisecondsPerDay));
    qint64 wholeDays = qint64(days);
    // Rounding can reach a whole day, which QTime cannot hold: 0.9999999999 gives 86400000 ms, so
    // the result becomes 00:00 of 1899-12-31; a negative value moves a day back instead.
    if (ms >= MillisecondsPerDay) {
        ms -= MillisecondsPerDay;
        wholeDays += value < 0 ? -1 : 1;
    }
    return QDateTime(Epoch.addDays(wholeDays), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

TDateTime DateTimeToValue(const QDateTime& dateTime)
{
    const qint64 days = Epoch.daysTo(dateTime.date());
    const double fraction = double(dateTime.time().msecsSinceStartOfDay()) / MillisecondsPerDay;
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QString DateTimeText(const QDateTime& dateTime)
{
    if (dateTime.time() == QTime(0, 0))
        return dateTime.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString DateTimeText(TDateTime value)
{
    return DateTimeText(DateTimeFromValue(value));
}
