/*
 * Answers the station's questions that need no window. Whether a network is connected comes from a
 * query set by tests, or else from the system's network information with an interface scan behind
 * it. It also fixes the process number format and provides the ticket check, trimming and the
 * clock text.
 */
#include "VeltranoUtils.h"
#include "TicketCheck.h"

#include <QLocale>
#include <QNetworkInformation>
#include <QNetworkInterface>

namespace {

TVeltranoUtils::TInternetQuery& InternetQuery()
{
    static TVeltranoUtils::TInternetQuery query;
    return query;
}

// Some interface other than loopback is up, running and has an address.
bool AnyInterfaceUp()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        const auto flags = interface.flags();
        if (flags.testFlag(QNetworkInterface::IsLoopBack) ||
            !flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        if (!interface.addressEntries().isEmpty())
            return true;
    }
    return false;
}

bool SystemReportsConnection()
{
    // The backend is loaded on the first call and reused after that; when none loads, or it
    // reports Unknown, the answer comes from the interface scan.
    if (QNetworkInformation::instance() ||
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        switch (QNetworkInformation::instance()->reachability()) {
        case QNetworkInformation::Reachability::Disconnected:
            return false;
        case QNetworkInformation::Reachability::Local:
        case QNetworkInformation::Reachability::Site:
        case QNetworkInformation::Reachability::Online:
            return true;
        case QNetworkInformation::Reachability::Unknown:
            break;
        }
    }
    return AnyInterfaceUp();
}

} // namespace

bool TVeltranoUtils::InternetAccess()
{
    // A non-empty query replaces the system check completely; setting an empty function brings the
    // system check back.
    return InternetQuery() ? InternetQuery()() : SystemReportsConnection();
}

void TVeltranoUtils::SetInternetQuery(TInternetQuery query)
{
    InternetQuery() = std::move(query);
}

void TVeltranoUtils::InitFormatSettings()
{
    QLocale formats = QLocale::c();
    // Every QLocale constructed by default afterwards formats with "." and no thousands separator.
    formats.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(formats);
}

bool TVeltranoUtils::IsValidTicketOrWorkNumber(QStringView value)
{
    return ::IsValidTicketOrWorkNumber(value);
}

QString TVeltranoUtils::TrimControls(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Both ends drop characters of code 32 and below; a text made only of them gives an empty
    // string.
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

QString TVeltranoUtils::SecondsToClock(qint32 seconds)
{
    const auto part = [](qint32 value) {
        const QString text = QString::number(value);
        // Only one-character parts get the "0": 59 seconds gives 00:00:59, while "-5" has two
        // characters and stays unpadded.
        return text.size() == 1 ? u'0' + text : text;
    };
    return QStringLiteral("%1:%2:%3")
        .arg(part(seconds / 3600), part(seconds % 3600 / 60), part(seconds % 60));
}
