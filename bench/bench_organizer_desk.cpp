// The organizer's desk on a hall of 500 applications (150 waiting, 50 admitted, 200 running with
// heartbeats, 100 finished with answers and signals), on the server scripts/services.sh starts:
// the list the desk refreshes every 3 s (IOrganizerBackend::Applications) and the desk's whole
// refresh (the list and the table of 500 rows, offscreen), against one round trip of a trivial
// statement on the same kind of connection. Each refresh comes a second after the last, so that
// it changes most cells, as on the real desk. Targets: the list within 100 round trips (a
// statement per row would be 500 or more); the refresh within 20 x the list (it was about 700 x
// while every changed cell made the columns measure all 500 rows again).
#include "ConnectionPool.h"
#include "BenchServers.h"
#include "DatabaseInstaller.h"
#include "OrganizerDesk.h"
#include "SqlOrganizerBackend.h"
#include "WallClockReport.h"

#include <QApplication>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <cstdio>
#include <memory>

namespace {

constexpr int HallSize = 500;
TDatabaseSettings gOrganizer;
std::unique_ptr<IOrganizerBackend> gBackend;

void Seed(QSqlDatabase connection, const QString& statement)
{
    QSqlQuery query(connection);
    if (!query.exec(statement))
        std::printf("seeding failed: %s\n", qPrintable(statement));
}

// A deployment with one exam of HallSize applications, read with the organizer's account.
void SetUpDeployment()
{
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(10);
    TDeploymentAccounts accounts;
    accounts.StationUser = "sd_" + tag;
    accounts.StationPassword = "station-" + tag;
    accounts.OrganizerUser = "od_" + tag;
    accounts.OrganizerPassword = "organizer-" + tag;
    gOrganizer = AdminSettings();
    gOrganizer.Database = "pollaris_desk" + tag;
    InstallDatabase(AdminSettings(), gOrganizer.Database, accounts);
    TDatabaseSettings admin = AdminSettings();
    admin.Database = gOrganizer.Database;
    QSqlDatabase seed = TConnectionPool::Instance().Acquire(admin);
    Seed(seed, "insert into QZ_Clients (ID, Login) values (1, 'desk')");
    Seed(seed, "insert into QZ_Exams (ID, CID, Exam, ExKey, Active, Duration) "
               "values (1, 1, 'E', 'K', 'Y', 3600)");
    Seed(seed, QString("insert into QZ_Students (ID, GID, Identity, Initials, Tel) "
                       "select seq, 0, concat('T', lpad(seq, 7, '0')), concat('Examinee ', seq), "
                       "'+994 50 000 00 00' from seq_1_to_%1")
                   .arg(HallSize));
    Seed(seed, "insert into QZ_Examiners (ID, SID, CID, EID, State, Accepted, StartDateTime, "
               "FinishDateTime, Answers, Signals) select ID, ID, 1, 1, "
               "case when ID <= 150 then 'a' when ID <= 200 then 'a' when ID <= 400 then 'p' "
               "else 'f' end, ID > 150, now(3) - interval ID second, now(3), "
               "if(ID > 400, repeat('x', 1900), null), "
               "if(ID > 400, '{\"focusLost\":2,\"focusLostSeconds\":9}', null) from QZ_Students");
    Seed(seed, "update QZ_Examiners set State = 'w' where ID > 150 and ID <= 200");
    Seed(seed, "insert into QZ_Heartbeats (ExaminerID, AnsweredCount, FlaggedCount, Signals, "
               "HeardDateTime) select ID, 12, 2, '{\"focusLost\":1,\"focusLostSeconds\":3}', "
               "now(3) from QZ_Examiners where State = 'p'");
    TConnectionPool::Instance().Release(seed);
    gOrganizer.UserName = accounts.OrganizerUser;
    gOrganizer.Password = accounts.OrganizerPassword;
    gBackend = std::make_unique<TSqlOrganizerBackend>([] { return gOrganizer; },
                                                      [] { return TCloudSettings(); });
}

void TearDownDeployment()
{
    gBackend.reset();
    TConnectionPool::Instance().Clear();
    DropDeployment(AdminSettings(), gOrganizer.Database,
                   {gOrganizer.UserName, QString(gOrganizer.UserName).replace(0, 2, "sd")});
}

// The baseline: one round trip on a pooled connection of the organizer's account.
void BM_RoundTrip(benchmark::State& state)
{
    QSqlDatabase connection = TConnectionPool::Instance().Acquire(gOrganizer);
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    query.prepare("select 1");
    for (auto _ : state) {
        query.exec();
        query.next();
        benchmark::DoNotOptimize(query.value(0));
    }
    query = QSqlQuery();
    TConnectionPool::Instance().Release(connection);
}
BENCHMARK(BM_RoundTrip)->UseRealTime()->Repetitions(5);

void BM_DeskList(benchmark::State& state)
{
    for (auto _ : state) {
        const QList<TApplication> applications = gBackend->Applications(1, {});
        if (applications.size() != HallSize)
            state.SkipWithError("the hall is not all there");
    }
}
BENCHMARK(BM_DeskList)->UseRealTime()->Repetitions(5);

// Runs the events until the desk has its answer from its worker thread.
void Settle(const TOrganizerDesk& desk)
{
    while (desk.Busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_DeskRefresh(benchmark::State& state)
{
    // The desk reads through a backend of its own, on its worker thread.
    TOrganizerDesk desk(std::make_unique<TSqlOrganizerBackend>([] { return gOrganizer; },
                                                               [] { return TCloudSettings(); }),
                        1);
    desk.SetRefreshInterval(3600 * 1000);
    desk.show();
    Settle(desk);
    for (auto _ : state) {
        // The times of the rows change with the server's second, so that each refresh changes
        // most cells, as on the real desk every 3 s.
        state.PauseTiming();
        QThread::msleep(1000);
        state.ResumeTiming();
        desk.Refresh();
        Settle(desk);
        // The table is laid out and painted as on the screen.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(desk.grab());
    }
}
BENCHMARK(BM_DeskRefresh)->UseRealTime()->Iterations(5)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariable("POLLARIS_SQL_HOST").isEmpty()) {
        std::puts("POLLARIS_SQL_* not set: start the servers with "
                  "'eval \"$(scripts/services.sh start)\"'");
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    SetUpDeployment();
    benchmark::Initialize(&argc, argv);
    TWallClockReporter reporter;
    PrintLoadAverage("before");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintLoadAverage("after");
    // With repetitions the runs are named after them.
    reporter.PrintRatio("BM_DeskList/repeats:5/real_time", "BM_RoundTrip/repeats:5/real_time", 100,
                        "no statement per row");
    reporter.PrintRatio("BM_DeskRefresh/iterations:5/repeats:5/real_time",
                        "BM_DeskList/repeats:5/real_time", 20, "the table is not the cost");
    benchmark::Shutdown();
    TearDownDeployment();
    return 0;
}
