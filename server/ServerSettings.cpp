#include "ServerSettings.h"
#include "ServerErrors.h"

#include <QStringList>
#include <algorithm>

bool IsPlainSqlIdentifier(const QString& name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (const QChar c : name) {
        if (!(c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
              (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

bool IsLegalSqlIdentifier(const QString& name)
{
    return !name.isEmpty() && name.size() <= 64 && !name.contains(QChar(0)) && !name.endsWith(u' ');
}

QString QuoteSqlIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'`', QStringLiteral("``"));
    return u'`' + quoted + u'`';
}

namespace {

// Where the system keeps its trusted CAs, for a deployment whose servers carry certificates of a
// public CA.
const QString SystemCaFolder = QStringLiteral("/etc/ssl/certs");

} // namespace

QString DatabaseConnectOptions(const TDatabaseSettings& settings, int connectSeconds,
                               int readWriteSeconds)
{
    // The option text is split at ";" and "=" by the driver: a file name with either would
    // turn into other options.
    if (settings.CaFile.contains(u';') || settings.CaFile.contains(u'='))
        throw EDatabaseError(
            QStringLiteral("The CA certificate file name \"%1\" cannot contain \";\" or \"=\"")
                .arg(settings.CaFile));
    // A CA given makes the client library encrypt the link and refuse a server whose certificate
    // does not chain to that CA.
    const QString trust = settings.CaFile.isEmpty() ? QStringLiteral("SSL_CAPATH=") + SystemCaFolder
                                                    : QStringLiteral("SSL_CA=") + settings.CaFile;
    return QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                          "MYSQL_OPT_WRITE_TIMEOUT=%2;%3")
        .arg(connectSeconds)
        .arg(readWriteSeconds)
        .arg(trust);
}

QString DatabaseConnectFailure(const TDatabaseSettings& settings, const QString& driverMessage)
{
    static const QStringList tlsWords{QStringLiteral("SSL"), QStringLiteral("TLS"),
                                      QStringLiteral("certificate")};
    const bool tls = std::any_of(tlsWords.begin(), tlsWords.end(), [&](const QString& word) {
        return driverMessage.contains(word, Qt::CaseInsensitive);
    });
    if (!tls)
        return driverMessage;
    const QString ca = settings.CaFile.isEmpty()
                           ? QStringLiteral("the system's trusted CAs")
                           : QStringLiteral("the CA in \"%1\"").arg(settings.CaFile);
    return QStringLiteral("The database server %1:%2 could not be verified against %3; no "
                          "encrypted connection was made (%4)")
        .arg(settings.Server)
        .arg(settings.Port)
        .arg(ca, driverMessage);
}
