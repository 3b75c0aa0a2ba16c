// The links to the servers: encrypted, checked against the deployment CA, refused with the
// server's name when the certificate is not the deployment's; and a station whose idle session
// the server ended goes on as if nothing happened.
#include "ConnectionPool.h"
#include "DataModuleMain.h"
#include "FtpClient.h"
#include "ServerErrors.h"
#include "ServerTestEnv.h"

#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Runs SHOW SESSION STATUS for one variable on the given connection and returns its value from
// column 1, the Value column. It returns an empty string when the server lists no such variable.
QString Session(QSqlDatabase& connection, const QString& statusName)
{
    QSqlQuery query(connection);
    query.exec(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(statusName));
    return query.next() ? query.value(1).toString() : QString();
}

// A CA of its own that signed none of the servers' certificates.
class TForeignCa
{
public:
    // Runs openssl to make a self-signed CA with a fresh 2048-bit RSA key, no passphrase, valid
    // for two days, waiting up to a minute. A non-zero exit is recorded as a failed expectation
    // with openssl's stderr, so the test goes on rather than stopping.
    TForeignCa()
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                       "/CN=Not the deployment's CA", "-keyout", fDir.filePath("ca.key"), "-out",
                       File()});
        openssl.waitForFinished(60000);
        EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    }
    QString File() const { return fDir.filePath("ca.pem"); }

private:
    // Holds both the key and ca.pem and is removed with the object, so File() names a usable file
    // only while this instance lives.
    QTemporaryDir fDir;
};

class SecureLinksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_DATABASE_SERVER();
        REQUIRE_FTP_SERVER();
        fDeployment = std::make_unique<TTestDeployment>();
    }
    // Cleared after each test so that pooled connections one test opened, possibly with other
    // settings such as a foreign CA, are not handed to the next test.
    void TearDown() override { TConnectionPool::Instance().Clear(); }

    std::unique_ptr<TTestDeployment> fDeployment;
};

} // namespace

TEST_F(SecureLinksTest, StationAndOrganizerLogInOnlyOverTls)
{
    for (const TDatabaseSettings& settings :
         {fDeployment->StationSettings(), fDeployment->OrganizerSettings()}) {
        SCOPED_TRACE(settings.UserName.toStdString());
        QSqlDatabase connection = TConnectionPool::Instance().Acquire(settings);
        // A non-empty Ssl_cipher means the session negotiated TLS. A plain connection, or a
        // missing status row, leaves it empty.
        EXPECT_FALSE(Session(connection, "Ssl_cipher").isEmpty());
        TConnectionPool::Instance().Release(connection);
        // The server refuses either account without TLS.
        EXPECT_EQ(fDeployment
                      ->Value("SELECT ssl_type FROM mysql.user WHERE User = ?", {settings.UserName})
                      .toString(),
                  "ANY");
    }
}

TEST_F(SecureLinksTest, TheStationsComeThroughTheFrontEncrypted)
{
    // An unset or non-numeric variable reads as 0, so the test is skipped rather than failed.
    const quint16 front = quint16(qEnvironmentVariableIntValue("POLLARIS_SQL_FRONT_PORT"));
    if (front == 0)
        GTEST_SKIP() << "no front (POLLARIS_SQL_FRONT_PORT)";
    TDatabaseSettings station = fDeployment->StationSettings();
    station.Port = front;
    QSqlDatabase connection = TConnectionPool::Instance().Acquire(station);
    EXPECT_FALSE(Session(connection, "Ssl_cipher").isEmpty());
    TConnectionPool::Instance().Release(connection);
}

TEST_F(SecureLinksTest, ACertificateOfAnotherCaIsRefusedNamingTheServer)
{
    const TForeignCa foreign;
    TDatabaseSettings station = fDeployment->StationSettings();
    station.CaFile = foreign.File();
    try {
        // Acquire must throw EDatabaseError. If it returns, ADD_FAILURE records that the foreign
        // CA was accepted. Only the message prefix is compared, because the CA file path follows
        // "in".
        TConnectionPool::Instance().Acquire(station);
        ADD_FAILURE() << "a server with a certificate of another CA was trusted";
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.message().startsWith(
            QStringLiteral("The database server %1:%2 could not be verified against the CA in")
                .arg(station.Server)
                .arg(station.Port)))
            << error.message().toStdString();
    }

    TCloudSettings ftp = StationFtpSettings();
    ftp.CaFile = foreign.File();
    TFtpClient client(ftp, TFtpTimeouts{});
    // ChangeDir is the first call that needs the link, so the failed verification shows up here
    // and in LastError.
    EXPECT_FALSE(client.ChangeDir(QStringLiteral("/")));
    EXPECT_TRUE(client.LastError().startsWith(
        QStringLiteral("The file store %1:%2 could not be verified against the CA in")
            .arg(ftp.Host)
            .arg(ftp.Port)))
        << client.LastError().toStdString();
}

TEST_F(SecureLinksTest, ACaFileNameThatWouldForgeDriverOptionsIsRefused)
{
    TDatabaseSettings station = fDeployment->StationSettings();
    // The path carries a ';' and an option assignment after it, and Acquire must refuse it with
    // EDatabaseError.
    station.CaFile = QStringLiteral("/tmp/ca.pem;SSL_CA=/other.pem");
    EXPECT_THROW(TConnectionPool::Instance().Acquire(station), EDatabaseError);
}

TEST_F(SecureLinksTest, APollAfterTheServerEndedTheIdleSessionSucceeds)
{
    // One organizer and one active exam, so that ExamList with the right login and key returns
    // exactly one row.
    fDeployment->Exec("insert into QZ_Clients (Login) values ('idle')");
    const qint64 client =
        fDeployment->Value("select ID from QZ_Clients where Login = 'idle'").toLongLong();
    fDeployment->Exec("insert into QZ_Exams (CID, Exam, Duration, ExKey, Active) "
                      "values (?, 'Idle', 60, 'IDLEKEY1', 'Y')",
                      {client});
    const TDatabaseSettings station = fDeployment->StationSettings();
    TDataModuleMain module([station] { return station; }, fDeployment->Database());
    EXPECT_EQ(module.ExamList("idle", "IDLEKEY1").size(), 1);
    module.Close();
    // What the watchdog does to a station session idle for a minute.
    const QVariant session = fDeployment->Value(
        "select ID from information_schema.PROCESSLIST where USER = ? and COMMAND = 'Sleep'",
        {station.UserName});
    // When no sleeping session of the station's user is found, Value is invalid and the test stops
    // here.
    ASSERT_TRUE(session.isValid());
    fDeployment->Exec(QStringLiteral("KILL %1").arg(session.toLongLong()));
    // The pooled connection is asked whether it lives once it was idle this long.
    QThread::msleep(TConnectionPool::CheckAfterIdle.count() + 100);
    QList<QSqlRecord> list;
    EXPECT_NO_THROW(list = module.ExamList("idle", "IDLEKEY1"));
    EXPECT_EQ(list.size(), 1);
}
