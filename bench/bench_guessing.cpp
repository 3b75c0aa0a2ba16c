// How fast someone with the station's credentials can try ticket numbers through the ticket
// check (CodeExistsInExamAndClient), one connection, each try a new wrong number with a right
// check character. Measured on the deployment as `db init` makes it, and on the same deployment
// with the count of wrong numbers switched off (NoteWrongNumber emptied), which is how every
// deployment answered before the routines counted them. "answered" are the tries the server
// answered (a guess learns something only from those); "refused" were turned away unanswered.
// Target: the counted deployment answers at most 5 tries, the rest are refused.
#include "DataModuleMain.h"
#include "BenchServers.h"
#include "DatabaseInstaller.h"
#include "ServerErrors.h"
#include "TicketCheck.h"
#include "WallClockReport.h"

#include <QSqlQuery>
#include <QUuid>
#include <cstdio>

namespace {

struct TBenchDeployment
{
    QString Database;
    TDatabaseSettings Station;
};
TBenchDeployment gCounted, gUncounted;

void RunAsAdmin(const QString& database, const QStringList& statements)
{
    TDatabaseSettings admin = AdminSettings();
    admin.Database = database;
    TDataModuleMain setup([admin] { return admin; }, database);
    setup.Connect();
    QSqlQuery query(setup.Connection());
    for (const QString& statement : statements)
        if (!query.exec(statement))
            std::fprintf(stderr, "%s\n", qPrintable(statement));
}

// A deployment with one active exam (ID 1 of organizer 1) and one ticket.
TBenchDeployment SetUpDeployment(bool counted)
{
    TBenchDeployment deployment;
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(10);
    deployment.Database = "pollaris_bench" + tag;
    TDeploymentAccounts accounts;
    accounts.StationUser = "sb_" + tag;
    accounts.StationPassword = "station-" + tag;
    accounts.OrganizerUser = "ob_" + tag;
    accounts.OrganizerPassword = "organizer-" + tag;
    InstallDatabase(AdminSettings(), deployment.Database, accounts);
    QStringList seed = {
        "insert into QZ_Clients (ID, Login) values (1, 'bench')",
        "insert into QZ_Exams (ID, CID, Exam, ExKey, Active) values (1, 1, 'E', 'K', 'Y')",
        "insert into QZ_Tickets (CID, EID, Code) values (1, 1, '" + NewTicketNumber() + "')"};
    if (!counted)
        seed << "drop procedure NoteWrongNumber"
             << "create procedure NoteWrongNumber(in pCID bigint, in pEID bigint) begin end";
    RunAsAdmin(deployment.Database, seed);
    deployment.Station = AdminSettings();
    deployment.Station.UserName = accounts.StationUser;
    deployment.Station.Password = accounts.StationPassword;
    deployment.Station.Database = deployment.Database;
    return deployment;
}

void TearDownDeployment(const TBenchDeployment& deployment)
{
    RunAsAdmin("mysql", {"DROP DATABASE " + deployment.Database,
                         QString("DROP USER '%1'@'%', '%2'@'%'")
                             .arg(deployment.Station.UserName,
                                  QString(deployment.Station.UserName).replace(0, 2, "ob"))});
}

void Guess(benchmark::State& state, const TBenchDeployment& deployment)
{
    const TDatabaseSettings station = deployment.Station;
    TDataModuleMain module([station] { return station; }, deployment.Database);
    quint64 tries = 0, answered = 0, refused = 0;
    for (auto _ : state) {
        const QString body = QStringLiteral("%1").arg(++tries, 7, 36, QChar(u'0')).toUpper();
        try {
            benchmark::DoNotOptimize(
                module.GetIsExistsValidTicket(body + TicketCheckCharacter(body), 1, 1));
            ++answered;
        } catch (const EGuessingRefused&) {
            ++refused;
        }
    }
    state.counters["answered"] = benchmark::Counter(double(answered));
    state.counters["answered/s"] = benchmark::Counter(double(answered), benchmark::Counter::kIsRate);
    state.counters["refused"] = benchmark::Counter(double(refused));
}

void BM_GuessUncounted(benchmark::State& state)
{
    Guess(state, gUncounted);
}
BENCHMARK(BM_GuessUncounted)->UseRealTime()->Iterations(2000);

void BM_GuessCounted(benchmark::State& state)
{
    Guess(state, gCounted);
}
BENCHMARK(BM_GuessCounted)->UseRealTime()->Iterations(2000);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariable("POLLARIS_SQL_HOST").isEmpty()) {
        std::puts("POLLARIS_SQL_* not set: start the servers with "
                  "'eval \"$(scripts/services.sh start)\"'");
        return 0;
    }
    gCounted = SetUpDeployment(true);
    gUncounted = SetUpDeployment(false);
    benchmark::Initialize(&argc, argv);
    TWallClockReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    TearDownDeployment(gCounted);
    TearDownDeployment(gUncounted);
    return 0;
}
