#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// Where the database lives and who logs in; read anew from the deployment's settings on every
// connect.
struct TDatabaseSettings
{
    QString Provider = QStringLiteral("MySQL"); // data-access provider name; MySQL and MariaDB
    QString Server;
    quint16 Port = 3306;
    QString UserName;
    QString Password;
    QString Database;
    // The CA certificate (PEM file) the server's certificate must be signed by; empty: the
    // system's trusted CAs. Every connection is encrypted either way.
    QString CaFile;

    friend bool operator==(const TDatabaseSettings&, const TDatabaseSettings&) = default;
};

// The file store's account and the base folder under which the content folders lie.
struct TCloudSettings
{
    QString Host;
    quint16 Port = 21;
    QString UserName;
    QString Password;
    QString Path; // Ftp_Path: the remote folder of "QZ_EXAMS" is Path + "/" + "QZ_EXAMS"
    // As TDatabaseSettings::CaFile; logins and transfers are always encrypted (explicit FTPS).
    QString CaFile;
};

// A settings lookup that may throw (a missing key of the deployment's settings).
using TDatabaseSettingsSource = std::function<TDatabaseSettings()>;
using TCloudSettingsSource = std::function<TCloudSettings()>;

// The vault key naming the deployment CA's certificate file (a String; relative to the program's
// folder unless absolute). Without it the system's trusted CAs apply.
inline const QString TlsCaFileKey = QStringLiteral("TLS_CA_File");

// The driver's connect options for an encrypted connection verified against settings.CaFile (or
// the system's CAs), with the given timeouts in seconds. Throws EDatabaseError for a CA file name
// that the option text cannot carry.
QString DatabaseConnectOptions(const TDatabaseSettings& settings, int connectSeconds,
                               int readWriteSeconds);
// A failed login's message: a refused or unverifiable certificate names the server and the CA
// it was checked against; any other failure keeps the driver's message.
QString DatabaseConnectFailure(const TDatabaseSettings& settings, const QString& driverMessage);

// True for a name that may be written into a statement as a database or routine qualifier:
// letters, digits and "_", 1 to 64 characters.
bool IsPlainSqlIdentifier(const QString& name);
// A name the server accepts as a database name once quoted: 1 to 64 characters, no NUL, no
// trailing space.
bool IsLegalSqlIdentifier(const QString& name);
// name as a quoted identifier ("`name`", inner backquotes doubled), safe in a statement text.
QString QuoteSqlIdentifier(const QString& name);
