#pragma once

#include <QString>
#include <QStringView>
#include <functional>

// Helpers of the station that need no window.
class TVeltranoUtils
{
public:
    using TInternetQuery = std::function<bool()>;

    // True when the operating system reports a connected network state. The station asks the
    // system and never probes a server.
    static bool InternetAccess();
    // Replaces the question to the system (tests answer it themselves); an empty query asks the
    // system again.
    static void SetInternetQuery(TInternetQuery query);

    // Fixes the process-wide number formats once: decimal separator ".", no thousands
    // separator; the station's dates and times use DateFormat and TimeFormat.
    static void InitFormatSettings();
    static inline const QString DateFormat = QStringLiteral("yyyy-MM-dd");
    static inline const QString TimeFormat = QStringLiteral("HH:mm:ss");

    // The local check of a ticket or work number: eight characters of the ticket alphabet whose
    // eighth is the check character of the first seven.
    static bool IsValidTicketOrWorkNumber(QStringView value);

    // text without the leading and trailing characters up to the space character (code 32 and
    // below).
    static QString TrimControls(const QString& text);

    // The remaining-time text "h:m:s", each part of one digit preceded by "0": 3725 gives
    // 01:02:05, 360000 gives 100:00:00, -5 gives 00:00:-5.
    static QString SecondsToClock(qint32 seconds);
};
