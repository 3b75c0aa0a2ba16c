// The waiting station's poll (PollApplication) with pooled connections
// against a fresh login for every statement, on the server scripts/services.sh starts.
// Target: pooled at least 3 x faster (pooled / fresh at most 0.33).
//
// And applications from eight stations at once (InsertStudentAndExaminer, each its own ticket
// and initials): all to one exam against each station to an exam of its own, where nothing can
// make them take turns. Target: one exam at most 1.5 x the time of its own exams, and at least
// 200 applications a second (items_per_second of BM_ApplyOneExam).
#include "ApplicationSecret.h"
#include "BenchServers.h"
#include "ConnectionPool.h"
#include "DataModuleMain.h"
#include "DatabaseInstaller.h"
#include "WallClockReport.h"

#include <QSqlQuery>
#include <QUuid>
#include <atomic>
#include <cstdio>
#include <stdexcept>

namespace {

TDatabaseSettings gStation;
QString gDatabase;
qint64 gExaminer = 0;
QString gSecret;

// The applications: exam 1 is the one exam, exams 2 .. 1 + ApplyThreads one per station; each
// has tickets T0000001 upwards, taken in order.
constexpr int ApplyThreads = 8;
constexpr int ApplyIterations = 150;
constexpr int OneExamTickets = 30000;
constexpr int OwnExamTickets = OneExamTickets / ApplyThreads;
std::atomic<int> gNextTicket[1 + ApplyThreads];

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
    for (int exam = 2; exam <= 1 + ApplyThreads; ++exam)
        seed.exec(QString("insert into QZ_Exams (ID, CID, Exam, ExKey, Active) "
                          "values (%1, 1, 'E', 'K', 'Y')")
                      .arg(exam));
    seed.exec(QString("insert into QZ_Tickets (CID, EID, Code) select 1, 1, "
                      "concat('T', lpad(seq, 7, '0')) from seq_1_to_%1")
                  .arg(OneExamTickets));
    seed.exec(QString("insert into QZ_Tickets (CID, EID, Code) select 1, x.ID, "
                      "concat('T', lpad(s.seq, 7, '0')) from QZ_Exams x, seq_1_to_%1 s "
                      "where x.ID > 1")
                  .arg(OwnExamTickets));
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

// One application with the exam's next ticket, as a station sends it.
void Apply(TDataModuleMain& module, int exam)
{
    const int n = ++gNextTicket[exam - 1];
    const QString ticket = QString("T%1").arg(n, 7, 10, QChar('0'));
    qint64 student = 0, examiner = 0;
    bool taken = false;
    const QChar state = module.InsertStudentAndExaminer(
        "Examinee " + ticket, "", ticket, 1, exam, ApplicationSecret::New(), student, examiner,
        taken);
    if (state != u'a')
        throw std::runtime_error("application " + ticket.toStdString() + " answered " +
                                 QString(state).toStdString());
}

void ApplyFromStations(benchmark::State& state, bool oneExam)
{
    TDataModuleMain module([] { return gStation; }, gDatabase);
    const int exam = oneExam ? 1 : 2 + state.thread_index();
    for (auto _ : state)
        Apply(module, exam);
    state.SetItemsProcessed(state.iterations());
    module.Close();
    TConnectionPool::Instance().Clear();
}

void BM_ApplyOneExam(benchmark::State& state)
{
    ApplyFromStations(state, true);
}
BENCHMARK(BM_ApplyOneExam)->Threads(ApplyThreads)->Iterations(ApplyIterations)->UseRealTime();

void BM_ApplyOwnExams(benchmark::State& state)
{
    ApplyFromStations(state, false);
}
BENCHMARK(BM_ApplyOwnExams)->Threads(ApplyThreads)->Iterations(ApplyIterations)->UseRealTime();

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
    reporter.PrintRatio("BM_ApplyOneExam", "BM_ApplyOwnExams", 1.5,
                        "applications to one exam run side by side");
    benchmark::Shutdown();
    TConnectionPool::Instance().Clear();
    TearDownDeployment();
    return 0;
}
