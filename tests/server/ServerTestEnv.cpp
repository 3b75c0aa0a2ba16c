/*
 * Reads the test servers' endpoints and accounts from environment variables and builds what server
 * tests work with: a deployment of its own per test, with a named all-rights connection, and a raw
 * connection outside any pool. TTestDeployment installs its database in the constructor and drops
 * it with both accounts in the destructor; each of its query helpers goes through Admin, which
 * opens the named connection on first use and reuses it after. The two Apply functions wrap the
 * station's application calls and keep the generated secret only when the call reports it taken.
 */
#include "ServerTestEnv.h"
#include "ApplicationSecret.h"
#include "DataModuleMain.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtGlobal>

namespace {

QString Env(const char* name)
{
    return qEnvironmentVariable(name);
}

} // namespace

bool HaveDatabaseServer()
{
    // A password is not required: an account without one still counts as present.
    return !Env("POLLARIS_SQL_HOST").isEmpty() && !Env("POLLARIS_SQL_PORT").isEmpty() &&
           !Env("POLLARIS_SQL_USER").isEmpty();
}

bool HaveFtpServer()
{
    return !Env("POLLARIS_FTP_HOST").isEmpty() && !Env("POLLARIS_FTP_PORT").isEmpty() &&
           !Env("POLLARIS_FTP_ROOT").isEmpty();
}

bool ServersRequired()
{
    // Only the exact strings "true" and "1" switch the requirement on.
    return Env("CI") == QStringLiteral("true") || Env("POLLARIS_REQUIRE_SERVERS") == u'1';
}

TDatabaseSettings AdminSettings()
{
    TDatabaseSettings settings;
    settings.Server = Env("POLLARIS_SQL_HOST");
    // A missing or non-numeric port reads as 0; values above 65535 keep only their low 16 bits.
    settings.Port = quint16(Env("POLLARIS_SQL_PORT").toUInt());
    settings.UserName = Env("POLLARIS_SQL_USER");
    settings.Password = Env("POLLARIS_SQL_PASSWORD");
    settings.CaFile = CaFile();
    return settings;
}

QList<quint16> ClusterNodePorts()
{
    QList<quint16> ports;
    // An unset or non-numeric size reads as 0 and gives an empty list; node variables are numbered
    // from 1.
    const int size = Env("POLLARIS_SQL_CLUSTER_SIZE").toInt();
    for (int node = 1; node <= size; ++node)
        ports << quint16(Env(QStringLiteral("POLLARIS_SQL_PORT_%1").arg(node).toUtf8()).toUInt());
    return ports;
}

TCloudSettings FtpSettings()
{
    TCloudSettings settings;
    settings.Host = Env("POLLARIS_FTP_HOST");
    settings.Port = quint16(Env("POLLARIS_FTP_PORT").toUInt());
    settings.UserName = Env("POLLARIS_FTP_USER");
    settings.Password = Env("POLLARIS_FTP_PASSWORD");
    settings.CaFile = CaFile();
    return settings;
}

TCloudSettings StationFtpSettings()
{
    // Host, port and CA file come from the organizer's settings; only the credentials change.
    TCloudSettings settings = FtpSettings();
    settings.UserName = Env("POLLARIS_FTP_STATION_USER");
    settings.Password = Env("POLLARIS_FTP_STATION_PASSWORD");
    return settings;
}

QString CaFile()
{
    return Env("POLLARIS_CA_FILE");
}

QString FtpRoot()
{
    return Env("POLLARIS_FTP_ROOT");
}

TTestDeployment::TTestDeployment(qint64 stationConnections)
{
    fAccounts.StationConnections = stationConnections;
    // 12 hex digits of a random UUID shared by the database, connection and user names, so
    // concurrent tests on one server do not collide.
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    fDatabase = QStringLiteral("pollaris_t") + tag;
    fConnectionName = QStringLiteral("test-admin-") + tag;
    fAccounts.StationUser = QStringLiteral("st_") + tag;
    // Besides the tag, the passwords hold a quote, a backslash and a percent sign, so any
    // statement that embeds them has to quote them.
    fAccounts.StationPassword = QStringLiteral("st'pw\\") + tag;
    fAccounts.OrganizerUser = QStringLiteral("or_") + tag;
    fAccounts.OrganizerPassword = QStringLiteral("or\"pw%") + tag;
    InstallDatabase(AdminSettings(), fDatabase, fAccounts);
}

TTestDeployment::~TTestDeployment()
{
    {
        QSqlDatabase admin = Admin();
        QSqlQuery query(admin);
        query.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(fDatabase));
        // Both accounts are matched on any host ('%'); errors of these drops are not checked.
        query.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%', '%2'@'%'")
                       .arg(fAccounts.StationUser, fAccounts.OrganizerUser));
        admin.close();
    }
    QSqlDatabase::removeDatabase(fConnectionName);
}

TDatabaseSettings TTestDeployment::StationSettings() const
{
    // The station's settings are the admin host, port and CA with the station credentials and this
    // test's database.
    TDatabaseSettings settings = AdminSettings();
    settings.UserName = fAccounts.StationUser;
    settings.Password = fAccounts.StationPassword;
    settings.Database = fDatabase;
    return settings;
}

TDatabaseSettings TTestDeployment::OrganizerSettings() const
{
    // Built from the station's settings, so the organizer reaches the same database.
    TDatabaseSettings settings = StationSettings();
    settings.UserName = fAccounts.OrganizerUser;
    settings.Password = fAccounts.OrganizerPassword;
    return settings;
}

void TTestDeployment::Reconnect()
{
    // Only closes the connection; the next Admin call reopens it, because database() opens a
    // closed connection by default.
    if (QSqlDatabase::contains(fConnectionName))
        QSqlDatabase::database(fConnectionName, false).close();
}

QSqlDatabase TTestDeployment::Admin()
{
    // Reuses the connection of this name, reopening it when closed.
    if (QSqlDatabase::contains(fConnectionName))
        return QSqlDatabase::database(fConnectionName);
    QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), fConnectionName);
    const TDatabaseSettings settings = AdminSettings();
    admin.setHostName(settings.Server);
    admin.setPort(settings.Port);
    admin.setUserName(settings.UserName);
    admin.setPassword(settings.Password);
    admin.setDatabaseName(fDatabase);
    admin.setConnectOptions(DatabaseConnectOptions(settings, 10, 600));
    // A failed open is a non-fatal expectation, so the query helpers still run and report their
    // own errors.
    EXPECT_TRUE(admin.open()) << admin.lastError().text().toStdString();
    return admin;
}

void TTestDeployment::Exec(const QString& statement, const QVariantList& values)
{
    QSqlQuery query(Admin());
    // ASSERT_* here returns from Exec only; the calling test keeps running after a failure.
    ASSERT_TRUE(query.prepare(statement)) << query.lastError().text().toStdString();
    for (const QVariant& value : values)
        query.addBindValue(value);
    ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
}

QVariant TTestDeployment::Value(const QString& statement, const QVariantList& values)
{
    QSqlQuery query(Admin());
    query.prepare(statement);
    for (const QVariant& value : values)
        query.addBindValue(value);
    EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
    // An empty result set gives a null QVariant.
    return query.next() ? query.value(0) : QVariant();
}

qint64 TTestDeployment::Insert(const QString& statement, const QVariantList& values)
{
    QSqlQuery query(Admin());
    query.prepare(statement);
    for (const QVariant& value : values)
        query.addBindValue(value);
    EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
    // The id generated by the insert; an invalid id converts to 0.
    return query.lastInsertId().toLongLong();
}

QString TTestDeployment::Snapshot()
{
    QSqlQuery tables(Admin());
    // One row holding the deployment's table names, sorted and comma-joined; the escaped
    // underscores make LIKE drop only names starting with QZ_Guess_.
    EXPECT_TRUE(tables.exec(QStringLiteral(
        "select group_concat(TABLE_NAME order by TABLE_NAME) from information_schema.TABLES "
        "where TABLE_SCHEMA = database() and TABLE_NAME not like 'QZ\\_Guess\\_%'")))
        << tables.lastError().text().toStdString();
    EXPECT_TRUE(tables.next());
    QSqlQuery checksums(Admin());
    // CHECKSUM TABLE over that list returns one row for each table: its name, then its checksum.
    EXPECT_TRUE(checksums.exec(QStringLiteral("CHECKSUM TABLE ") + tables.value(0).toString()))
        << checksums.lastError().text().toStdString();
    QString snapshot;
    while (checksums.next())
        snapshot += checksums.value(0).toString() + u'=' + checksums.value(1).toString() + u'\n';
    return snapshot;
}

TRawConnection::TRawConnection(const TDatabaseSettings& settings)
    : fName(QStringLiteral("raw-") + QUuid::createUuid().toString(QUuid::Id128))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), fName);
    db.setHostName(settings.Server);
    db.setPort(settings.Port);
    db.setUserName(settings.UserName);
    db.setPassword(settings.Password);
    db.setDatabaseName(settings.Database);
    db.setConnectOptions(DatabaseConnectOptions(settings, 10, 600));
    // The open result and error are kept rather than asserted, so a test can check that a login is
    // refused.
    fOpen = db.open();
    fError = db.lastError().text();
}

TRawConnection::~TRawConnection()
{
    // false fetches the handle without reopening it; the temporary is gone before removeDatabase
    // runs.
    QSqlDatabase::database(fName, false).close();
    QSqlDatabase::removeDatabase(fName);
}

QString TRawConnection::Run(const QString& statement)
{
    QSqlQuery query(QSqlDatabase::database(fName, false));
    if (query.exec(statement))
        return {};
    // The server's own text is preferred; the driver's combined text is used only when that is
    // empty.
    const QString text = query.lastError().databaseText();
    return text.isEmpty() ? query.lastError().text() : text;
}

QVariant TRawConnection::Value(const QString& statement)
{
    QSqlQuery query(QSqlDatabase::database(fName, false));
    // A failed statement and an empty result both give a null QVariant.
    return query.exec(statement) && query.next() ? query.value(0) : QVariant();
}

TStationApplication ApplyWithTicket(TDataModuleMain& station, const QString& initials,
                                    const QString& ticket, qint64 organizer, qint64 exam)
{
    TStationApplication application;
    // A fresh secret goes in; when the station reports it not taken it is cleared, so the caller
    // only holds a secret the station kept.
    application.Secret = ApplicationSecret::New();
    bool taken = false;
    application.State = station.InsertStudentAndExaminer(
        initials, QString(), ticket, organizer, exam, application.Secret, application.Student,
        application.Examiner, taken);
    if (!taken)
        application.Secret.clear();
    return application;
}

TStationApplication ApplyWithWorkNumber(TDataModuleMain& station, const QString& number,
                                        qint64 organizer, qint64 exam)
{
    TStationApplication application;
    application.Secret = ApplicationSecret::New();
    bool taken = false;
    application.State =
        station.InsertOrUpdateGroupExaminer(organizer, exam, number, application.Secret,
                                            application.Student, application.Examiner, taken);
    if (!taken)
        application.Secret.clear();
    return application;
}
