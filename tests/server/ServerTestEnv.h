#pragma once

#include "DatabaseInstaller.h"
#include "ServerSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

// The servers come from scripts/services.sh, which exports POLLARIS_SQL_* and POLLARIS_FTP_*.
// Without them a test skips with this message on a developer's machine; where the servers must
// be there (CI=true, or POLLARIS_REQUIRE_SERVERS=1, which scripts/test.sh sets) it fails, so a
// run whose servers never started cannot pass.
inline constexpr const char* NoServersMessage =
    "POLLARIS_SQL_*/POLLARIS_FTP_* not set: start the servers with "
    "'eval \"$(scripts/services.sh start)\"' (scripts/test.sh does this)";

bool HaveDatabaseServer();
bool HaveFtpServer();
// True in CI and under scripts/test.sh: a missing server is a failure, not a skip.
bool ServersRequired();

#define POLLARIS_REQUIRE_SERVER(have)                                                              \
    do {                                                                                           \
        if (!(have)) {                                                                             \
            if (ServersRequired())                                                                 \
                GTEST_FAIL() << NoServersMessage;                                                  \
            GTEST_SKIP() << NoServersMessage;                                                      \
        }                                                                                          \
    } while (false)
#define REQUIRE_DATABASE_SERVER() POLLARIS_REQUIRE_SERVER(HaveDatabaseServer())
#define REQUIRE_FTP_SERVER() POLLARIS_REQUIRE_SERVER(HaveFtpServer())

// The all-rights account of the running server.
TDatabaseSettings AdminSettings();
// The SQL ports of the nodes when the database is a cluster (`scripts/services.sh start
// --cluster`, POLLARIS_SQL_PORT_1 ...); empty for a server of its own.
QList<quint16> ClusterNodePorts();
// The organizer's read-write FTP account.
TCloudSettings FtpSettings();
// The stations' read-only FTP account.
TCloudSettings StationFtpSettings();
QString FtpRoot();
// The deployment CA's certificate that the servers' certificates are checked against.
QString CaFile();

// A deployment of its own for one test: a database with a unique name, its station and
// organizer accounts, dropped again by the destructor.
class TTestDeployment
{
public:
    // stationConnections: the stations' connection limit (0: the installer's default).
    explicit TTestDeployment(qint64 stationConnections = 0);
    ~TTestDeployment();
    TTestDeployment(const TTestDeployment&) = delete;
    TTestDeployment& operator=(const TTestDeployment&) = delete;

    const QString& Database() const { return fDatabase; }
    TDatabaseSettings StationSettings() const;
    TDatabaseSettings OrganizerSettings() const;
    const TDeploymentAccounts& Accounts() const { return fAccounts; }

    // Runs a statement as the all-rights account in this database; values bind to "?"
    // placeholders in order. Fails the test on an error.
    void Exec(const QString& statement, const QVariantList& values = {});
    // The first column of the first row, as the all-rights account.
    QVariant Value(const QString& statement, const QVariantList& values = {});
    qint64 Insert(const QString& statement, const QVariantList& values = {});
    // The checksum of every table of the deployment, one "table=checksum" a line, as the
    // all-rights account reads them: what an attack must leave as it was. The guessing counters
    // and their log (QZ_Guess_*) are left out: the station's routines write them by design.
    QString Snapshot();
    // Logs the all-rights connection in again on its next use, after the server restarted.
    void Reconnect();

private:
    QSqlDatabase Admin();

    QString fDatabase;
    QString fConnectionName;
    TDeploymentAccounts fAccounts;
};

// A raw connection of its own, outside the pool, so a test can hold a transaction open. Usable
// only on the thread that made it.
class TRawConnection
{
public:
    explicit TRawConnection(const TDatabaseSettings& settings);
    ~TRawConnection();
    TRawConnection(const TRawConnection&) = delete;
    TRawConnection& operator=(const TRawConnection&) = delete;

    bool Open() const { return fOpen; }
    const QString& Error() const { return fError; }
    // Runs one statement; the server's message, or empty when it ran.
    QString Run(const QString& statement);
    QVariant Value(const QString& statement);

private:
    QString fName;
    bool fOpen = false;
    QString fError;
};

class TDataModuleMain;

// An application as a station makes and keeps it: its records and its secret.
struct TStationApplication
{
    QChar State;
    qint64 Student = 0;
    qint64 Examiner = 0;
    QString Secret;
};
TStationApplication ApplyWithTicket(TDataModuleMain& station, const QString& initials,
                                    const QString& ticket, qint64 organizer, qint64 exam);
TStationApplication ApplyWithWorkNumber(TDataModuleMain& station, const QString& number,
                                        qint64 organizer, qint64 exam);
