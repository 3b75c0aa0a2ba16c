#pragma once

#include "ValueStream.h"

#include <QDateTime>
#include <QString>

// TDateTime counts days since 1899-12-30 00:00 in local time, the fraction being the time of day.
QDateTime DateTimeFromValue(TDateTime value);
TDateTime DateTimeToValue(const QDateTime& dateTime);

// The station's date-time text: "yyyy-MM-dd HH:mm:ss", the time left out when it is exactly
// midnight.
QString DateTimeText(TDateTime value);
QString DateTimeText(const QDateTime& dateTime);
