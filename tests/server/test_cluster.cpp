// The deployment on a MariaDB Galera cluster (`scripts/services.sh start --cluster`): what a
// cluster does differently from one server and the database has to make up for. Installed
// through node 1, used by stations on every node. Without a cluster these tests skip.

#include "ApplicationSecret.h"
#include "ServerTestEnv.h"

#include <QElapsedTimer>
#include <latch>
#include <thread>
#include <vector>

namespace {

// The same login on the node with this SQL port.
TDatabaseSettings OnNode(TDatabaseSettings settings, quint16 port)
{
    settings.Port = port;
    return settings;
}

class ClusterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_DATABASE_SERVER();
        fNodes = ClusterNodePorts();
        if (fNodes.size() < 2)
            GTEST_SKIP()
                << "no database cluster: start one with 'scripts/services.sh start --cluster'";
        fDeployment = std::make_unique<TTestDeployment>();
    }

    QList<quint16> fNodes;
    std::unique_ptr<TTestDeployment> fDeployment;
};

TEST_F(ClusterTest, WatchdogRunsOnEveryNode)
{
    for (const quint16 port : fNodes) {
        TDatabaseSettings admin = AdminSettings();
        admin.Database = fDeployment->Database();
        TRawConnection node(OnNode(admin, port));
        ASSERT_TRUE(node.Open()) << node.Error().toStdString();
        EXPECT_EQ(node.Value(QStringLiteral("select STATUS from information_schema.EVENTS where "
                                            "EVENT_SCHEMA = database() and EVENT_NAME = "
                                            "'QZ_Station_Watchdog'"))
                      .toString(),
                  "ENABLED")
            << "node on port " << port;
    }

    // A station statement on the last node, with the session's own time limit switched off,
    // still ends within seconds.
    TRawConnection station(OnNode(fDeployment->StationSettings(), fNodes.back()));
    ASSERT_TRUE(station.Open()) << station.Error().toStdString();
    ASSERT_EQ(station.Run(QStringLiteral("set session max_statement_time = 0")), QString());
    QElapsedTimer clock;
    clock.start();
    EXPECT_NE(station.Run(QStringLiteral("select sleep(60)")), QString()) << "not ended";
    EXPECT_LT(clock.elapsed(), 30000);
}

// Stations applying at the same moment on different nodes with one ticket, one work number, or
// one examinee's initials and tickets of their own: a cluster does not share row locks between
// nodes, so only the keys and rows the nodes certify keep the second application out. Every
// round one application stands; the others are told the ticket is held ('t') or the examinee
// is enrolled ('d'), or fail ('x') and find the first on their next try.
TEST_F(ClusterTest, OneApplicationPerTicketAndExamineeAcrossNodes)
{
    TTestDeployment& db = *fDeployment;
    const qint64 client = db.Insert("insert into QZ_Clients (Login) values ('center')");
    const qint64 exam = db.Insert("insert into QZ_Exams (CID, Exam, Duration, ExKey, Active) "
                                  "values (?, 'Physics', 3600, 'KEY12345', 'Y')",
                                  {client});
    const qint64 group = db.Insert("insert into QZ_Groups (CID, Name) values (?, 'G')", {client});
    enum TRound { rTicket, rWorkNumber, rInitials };
    // Eight rounds of each kind.
    constexpr int Rounds = 24;
    const auto code = [](const char* kind, int round, qsizetype node = 0) {
        return QString::fromLatin1(kind) + QString::number(round * 10 + node).rightJustified(4, u'0');
    };
    for (int round = 0; round < Rounds; ++round) {
        db.Exec("insert into QZ_Tickets (CID, EID, Code) values (?, ?, ?)",
                {client, exam, code("TICK", round)});
        db.Exec("insert into QZ_Students (GID, Identity, Initials) values (?, ?, 'Group')",
                {group, code("WORK", round)});
        for (qsizetype node = 0; node < fNodes.size(); ++node)
            db.Exec("insert into QZ_Tickets (CID, EID, Code) values (?, ?, ?)",
                    {client, exam, code("OWNT", round, node)});
    }

    const TDatabaseSettings station = db.StationSettings();
    // A node applies the others' writes shortly after they commit: the check waits for them.
    TDatabaseSettings admin = AdminSettings();
    admin.Database = db.Database();
    TRawConnection checker(OnNode(admin, fNodes.front()));
    ASSERT_EQ(checker.Run(QStringLiteral("set session wsrep_sync_wait = 1")), QString());
    for (int round = 0; round < Rounds; ++round) {
        const TRound kind = TRound(round % 3);
        std::latch ready(fNodes.size());
        std::vector<std::thread> stations;
        std::vector<QString> states(fNodes.size());
        for (qsizetype i = 0; i < fNodes.size(); ++i)
            stations.emplace_back([&, i] {
                TRawConnection node(OnNode(station, fNodes[i]));
                ready.arrive_and_wait();
                const QString ticketCall =
                    QStringLiteral("call InsertStudentAndExaminer('%1', '', '%2', %3, %4, '%5', "
                                   "@s, @e, @state, @taken)");
                const QString call =
                    kind == rTicket
                        ? ticketCall.arg(QStringLiteral("Node %1 %2").arg(i).arg(round),
                                         code("TICK", round))
                              .arg(client)
                              .arg(exam)
                              .arg(ApplicationSecret::New())
                    : kind == rInitials
                        ? ticketCall.arg(QStringLiteral("Twin %1").arg(round),
                                         code("OWNT", round, i))
                              .arg(client)
                              .arg(exam)
                              .arg(ApplicationSecret::New())
                        : QStringLiteral("call InsertOrUpdateGroupExaminer(%1, %2, '%3', '%4', "
                                         "@s, @e, @state, @taken)")
                              .arg(client)
                              .arg(exam)
                              .arg(code("WORK", round))
                              .arg(ApplicationSecret::New());
                const QString error = node.Run(call);
                states[size_t(i)] =
                    error.isEmpty() ? node.Value("select @state").toString() : error;
            });
        for (std::thread& thread : stations)
            thread.join();

        const QString applications =
            kind == rTicket ? QStringLiteral("select count(*) from QZ_Examiners e join QZ_Students "
                                             "s on s.ID = e.SID where s.GID = 0 and s.Identity = "
                                             "'%1'")
                                  .arg(code("TICK", round))
            : kind == rInitials
                ? QStringLiteral("select count(*) from QZ_Examiners e join QZ_Students s on s.ID "
                                 "= e.SID where s.GID = 0 and s.Initials = 'Twin %1'")
                      .arg(round)
                : QStringLiteral("select count(*) from QZ_Examiners e join QZ_Students s on s.ID "
                                 "= e.SID where s.GID <> 0 and s.Identity = '%1'")
                      .arg(code("WORK", round));
        const QString seen = states.front() + u' ' + states[1] + u' ' + states.back();
        EXPECT_EQ(checker.Value(applications).toInt(), 1) << round << ": " << seen.toStdString();
        const QString refused = kind == rInitials ? QStringLiteral("d") : QStringLiteral("t");
        for (const QString& state : states)
            EXPECT_TRUE(state == "a" || state == refused || state == "x") << seen.toStdString();
    }
}

} // namespace
