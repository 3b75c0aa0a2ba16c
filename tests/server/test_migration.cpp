// `db init` over a deployment that an older release installed: the tables, routines, triggers
// and account rights of the release before applications had secrets (tests/server/data/
// deployment-before-secrets, as that release's db/ held them), with rows in every state. After
// the update the rows are kept, the new columns, tables and routines are there, and the
// station's account has lost every table right and holds only its routines.

#include "ApplicationSecret.h"
#include "DataModuleMain.h"
#include "DatabaseInstaller.h"
#include "ServerTestEnv.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

class MigrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_DATABASE_SERVER();
        const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
        fDatabase = "pollaris_m" + tag;
        fAccounts.StationUser = "sm_" + tag;
        fAccounts.StationPassword = "station-" + tag;
        fAccounts.OrganizerUser = "om_" + tag;
        fAccounts.OrganizerPassword = "organizer-" + tag;
        fAdmin = AdminSettings();
        fAdmin.Database = fDatabase;
        fAdminConnection = std::make_unique<TRawConnection>(AdminSettings());
        ASSERT_TRUE(fAdminConnection->Open()) << fAdminConnection->Error().toStdString();
        InstallOlderDeployment();
    }
    void TearDown() override
    {
        if (!fAdminConnection)
            return;
        Admin(QString("drop database if exists `%1`").arg(fDatabase));
        Admin(QString("drop user if exists '%1'@'%', '%2'@'%'")
                  .arg(fAccounts.StationUser, fAccounts.OrganizerUser));
    }

    void Admin(const QString& statement)
    {
        const QString error = fAdminConnection->Run(statement);
        ASSERT_EQ(error, QString()) << statement.left(200).toStdString();
    }
    QVariant AdminValue(const QString& statement)
    {
        return fAdminConnection->Value(statement);
    }

    // The older release's db init: its three scripts as it ran them, the accounts filled in.
    void InstallOlderDeployment()
    {
        Admin(QString("create database `%1` character set utf8mb4 collate utf8mb4_bin")
                  .arg(fDatabase));
        Admin(QString("use `%1`").arg(fDatabase));
        const QString station = QString("'%1'@'%'").arg(fAccounts.StationUser);
        const QString organizer = QString("'%1'@'%'").arg(fAccounts.OrganizerUser);
        for (const char* name : {"schema.sql", "routines.sql", "accounts.sql"}) {
            QFile file(QString(POLLARIS_OLDER_DEPLOYMENT) + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
            QString script = QString::fromUtf8(file.readAll());
            script.replace("${STATION_LIMITS}", "MAX_USER_CONNECTIONS 20");
            script.replace("${STATION_NAME}", "'" + fAccounts.StationUser + "'");
            script.replace("${DATABASE}", "`" + fDatabase + "`");
            script.replace("${STATION}", station);
            script.replace("${ORGANIZER}", organizer);
            script.replace("${STATION_PASSWORD}", "'" + fAccounts.StationPassword + "'");
            script.replace("${ORGANIZER_PASSWORD}", "'" + fAccounts.OrganizerPassword + "'");
            for (const QString& statement : SplitSqlScript(script))
                Admin(statement);
        }
        // The rows an exam day of that release left: an organizer, an exam, tickets, and
        // applications waiting, running and finished.
        Admin("insert into QZ_Clients (ID, Login) values (1, 'center')");
        Admin("insert into QZ_Exams (ID, CID, Exam, Duration, ExKey, Active, ProjectHash) values "
              "(1, 1, 'Physics', 3600, 'KEY12345', 'Y', repeat('a', 64))");
        Admin("insert into QZ_Tickets (CID, EID, Code) values (1, 1, 'TICKET01'), "
              "(1, 1, 'TICKET02'), (1, 1, 'TICKET03'), (1, 1, 'TICKET04')");
        Admin("insert into QZ_Students (ID, GID, Identity, Initials) values "
              "(1, 0, 'TICKET01', 'Waiting One'), (2, 0, 'TICKET02', 'Running One'), "
              "(3, 0, 'TICKET03', 'Finished One')");
        Admin("insert into QZ_Examiners (ID, SID, CID, EID, State, StartDateTime, FinishDateTime, "
              "Answers, Accepted) values "
              "(1, 1, 1, 1, 'a', '2026-05-01 09:00:00', '2026-05-01 09:00:00', null, 0), "
              "(2, 2, 1, 1, 'p', '2026-05-01 09:05:00', '2026-05-01 09:00:00', null, 1), "
              "(3, 3, 1, 1, 'f', '2026-05-01 09:05:00', '2026-05-01 09:50:00', 'packed', 1)");
    }

    // The rows as the older release wrote them, column by column.
    QString OlderRows()
    {
        return AdminValue(
                   QString("select concat((select group_concat(concat_ws('|', ID, SID, CID, EID, "
                           "State, StartDateTime, FinishDateTime, md5(Answers), Accepted, "
                           "Annulled) order by ID) from `%1`.QZ_Examiners), '/', "
                           "(select group_concat(concat_ws('|', ID, GID, Identity, Initials) "
                           "order by ID) from `%1`.QZ_Students), '/', (select group_concat("
                           "concat_ws('|', ID, Code) order by ID) from `%1`.QZ_Tickets), '/', "
                           "(select group_concat(concat_ws('|', ID, ExKey, ProjectHash) "
                           "order by ID) from `%1`.QZ_Exams))")
                       .arg(fDatabase))
            .toString();
    }
    TDatabaseSettings StationSettings() const
    {
        TDatabaseSettings settings = AdminSettings();
        settings.UserName = fAccounts.StationUser;
        settings.Password = fAccounts.StationPassword;
        settings.Database = fDatabase;
        return settings;
    }

    QString fDatabase;
    TDeploymentAccounts fAccounts;
    TDatabaseSettings fAdmin;
    std::unique_ptr<TRawConnection> fAdminConnection;
};

TEST_F(MigrationTest, DbInitUpdatesAnOlderDeploymentAndCutsTheStationsOldRights)
{
    // The older station account could read exam passwords and finish any running exam.
    {
        TRawConnection before(StationSettings());
        ASSERT_TRUE(before.Open()) << before.Error().toStdString();
        EXPECT_EQ(before.Run("select ExKey from QZ_Exams"), QString());
    }
    const QString rows = OlderRows();

    InstallDatabase(AdminSettings(), fDatabase, fAccounts);
    EXPECT_EQ(OlderRows(), rows);

    // The new columns and tables are there.
    for (const char* column : {"QZ_Examiners.SecretHash", "QZ_Examiners.Signals"}) {
        const QStringList parts = QString(column).split('.');
        EXPECT_EQ(AdminValue(QString("select count(*) from information_schema.COLUMNS where "
                                     "TABLE_SCHEMA = '%1' and TABLE_NAME = '%2' and "
                                     "COLUMN_NAME = '%3'")
                                 .arg(fDatabase, parts[0], parts[1]))
                      .toInt(),
                  1)
            << column;
    }
    for (const char* table : {"QZ_Heartbeats", "QZ_Guess_Limits", "QZ_Guess_Refusals"})
        EXPECT_EQ(AdminValue(QString("select count(*) from information_schema.TABLES where "
                                     "TABLE_SCHEMA = '%1' and TABLE_NAME = '%2'")
                                 .arg(fDatabase, table))
                      .toInt(),
                  1)
            << table;
    // The older release's own trigger and function are gone.
    EXPECT_EQ(AdminValue(QString("select count(*) from information_schema.ROUTINES where "
                                 "ROUTINE_SCHEMA = '%1' and ROUTINE_NAME = 'IsStationSession'")
                             .arg(fDatabase))
                  .toInt(),
              0);
    EXPECT_EQ(AdminValue(QString("select count(*) from information_schema.TRIGGERS where "
                                 "TRIGGER_SCHEMA = '%1' and TRIGGER_NAME like '%%Withdrawal'")
                             .arg(fDatabase))
                  .toInt(),
              0);

    // The station's account holds routines only: no table or column right is left.
    EXPECT_EQ(AdminValue(QString("select count(*) from information_schema.TABLE_PRIVILEGES where "
                                 "GRANTEE = \"'%1'@'%'\"")
                             .arg(fAccounts.StationUser))
                      .toInt() +
                  AdminValue(QString("select count(*) from information_schema.COLUMN_PRIVILEGES "
                                     "where GRANTEE = \"'%1'@'%'\"")
                                 .arg(fAccounts.StationUser))
                      .toInt(),
              0);
    TRawConnection station(StationSettings());
    ASSERT_TRUE(station.Open()) << station.Error().toStdString();
    const QString snapshot = OlderRows();
    for (const char* attack :
         {"select ExKey from QZ_Exams", "select Initials from QZ_Students",
          "update QZ_Examiners set State = 'f' where State = 'p'",
          "delete from QZ_Examiners where State = 'a'", "delete from QZ_Students"})
        EXPECT_NE(station.Run(attack), QString()) << attack;
    // The older annulment by IDs alone now takes the application's secret.
    EXPECT_EQ(station.Run("call AnnulateExaminerResult(2, 2, @s)"), QString());
    EXPECT_EQ(station.Value("select @s").toString(), "-");
    EXPECT_EQ(OlderRows(), snapshot);

    // The older applications carry no secret: no station can act on them, the organizer
    // declines them and the examinees apply again. A new application goes the whole road.
    TDataModuleMain module([s = StationSettings()] { return s; }, fDatabase);
    EXPECT_TRUE(module.PollApplication(1, ApplicationSecret::New()).isNull());
    EXPECT_FALSE(module.AnnulateExaminerResult(2, ApplicationSecret::New()));
    const TStationApplication fresh = ApplyWithTicket(module, "New One", "TICKET04", 1, 1);
    ASSERT_EQ(fresh.State, u'a');
    Admin(QString("update `%1`.QZ_Examiners set Accepted = 1 where ID = %2")
              .arg(fDatabase)
              .arg(fresh.Examiner));
    EXPECT_EQ(module.PollApplication(fresh.Examiner, fresh.Secret), u'w');
    EXPECT_EQ(module.StartApplication(fresh.Examiner, fresh.Secret).State, u'p');
    EXPECT_TRUE(module.FinishApplication(fresh.Examiner, fresh.Secret, "packed answers"));

    // db init again changes nothing of the data.
    const QString migrated = OlderRows();
    InstallDatabase(AdminSettings(), fDatabase, fAccounts);
    EXPECT_EQ(OlderRows(), migrated);
}

} // namespace
