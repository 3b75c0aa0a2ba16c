// The waiting station's poll (PollApplication) with pooled connections
// against a fresh login for every statement, on the server scripts/services.sh starts.
// Target: pooled at least 3 x faster (pooled / fresh at most 0.33).
#include "ApplicationSecret.h"
#include "ConnectionPool.h"
#include "DataModuleMain.h"
#include "DatabaseInstaller.h"
#include "WallClockReport.h"

#include <QSqlQuery>
#include <QUuid>
#include <cstdio>

namespace {

TDatabaseSettings gStation;
QString gDatabase;
qint64 gExaminer = 0;
QString gSecret;

TDatabaseSettings AdminSettings()
{
    TDatabaseSettings settings;
    settings.Server = qEnvironmentVariable("POLLARIS_SQL_HOST");
    settings.Port = quint16(qEnvironmentVariable("POLLARIS_SQL_PORT").toUInt());
    settings.UserName = qEnvironmentVariable("POLLARIS_SQL_USER");
    settings.Password = qEnvironmentVariable("POLLARIS_SQL_PASSWORD");
    return settings;
}

// A deployment with one accepted application to poll.
void SetUpDeployment()
{
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(10);
    gDatabase = "pollaris_bench" + tag;
    TDeploymentAccounts accounts;
    accounts.StationUser = "sb_" + tag;
    accounts.StationPassword = "station-" + tag;
    accounts.OrganizerUser = "ob_" + tag;
    accounts.OrganizerPassword = "organizer-" + tag;
    InstallDatabase(AdminSettings(), gDatabase, accounts);
    TDatabaseSettings admin = AdminSettings();
    admin.Database = gDatabase;
    TDataModuleMain setup([admin] { return admin; }, gDatabase);
    setup.Connect();
    QSqlQuery seed(setup.Connection());
    seed.exec("insert into QZ_Clients (ID, Login) values (1, 'bench')");
    seed.exec("insert into QZ_Exams (ID, CID, Exam, ExKey, Active) values (1, 1, 'E', 'K', 'Y')");
    seed.exec("insert into QZ_Students (ID, GID, Identity) values (1, 0, 'T')");
    gSecret = ApplicationSecret::New();
    seed.prepare("insert into QZ_Examiners (ID, SID, CID, EID, State, Accepted, SecretHash) "
                 "values (1, 1, 1, 1, 'w', 1, sha2(?, 256))");
    seed.addBindValue(gSecret);
    seed.exec();
    gExaminer = 1;
    gStation = AdminSettings();
    gStation.UserName = accounts.StationUser;
    gStation.Password = accounts.StationPassword;
    gStation.Database = gDatabase;
}

void TearDownDeployment()
{
    TDatabaseSettings admin = AdminSettings();
    TDataModuleMain cleanup([admin] { return admin; }, "mysql");
    cleanup.Connect();
    QSqlQuery drop(cleanup.Connection());
    drop.exec("DROP DATABASE " + gDatabase);
    drop.exec(QString("DROP USER '%1'@'%', '%2'@'%'")
                  .arg(gStation.UserName, QString(gStation.UserName).replace(0, 2, "ob")));
}

void Poll(TDataModuleMain& module)
{
    benchmark::DoNotOptimize(module.PollApplication(gExaminer, gSecret));
}

void BM_PollPooled(benchmark::State& state)
{
    TDataModuleMain module([] { return gStation; }, gDatabase);
    Poll(module);
    for (auto _ : state)
        Poll(module);
}
BENCHMARK(BM_PollPooled)->UseRealTime();

// Every statement logs in anew: the pool is emptied after each one.
void BM_PollFreshLogin(benchmark::State& state)
{
    TDataModuleMain module([] { return gStation; }, gDatabase);
    for (auto _ : state) {
        benchmark::DoNotOptimize(module.PollApplication(gExaminer, gSecret));
        TConnectionPool::Instance().Clear();
    }
}
BENCHMARK(BM_PollFreshLogin)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariable("POLLARIS_SQL_HOST").isEmpty()) {
        std::puts("POLLARIS_SQL_* not set: start the servers with "
                  "'eval \"$(scripts/services.sh start)\"'");
        return 0;
    }
    SetUpDeployment();
    benchmark::Initialize(&argc, argv);
    TWallClockReporter reporter;
    PrintLoadAverage("before");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintLoadAverage("after");
    reporter.PrintRatio("BM_PollPooled", "BM_PollFreshLogin", 1.0 / 3.0,
                        "pooled at least 3 x faster");
    benchmark::Shutdown();
    TConnectionPool::Instance().Clear();
    TearDownDeployment();
    return 0;
}
