// What an examinee can do with the station's credentials, which ship with every station: each
// attack below is tried as the station's database or FTP account against the real servers and
// must be refused, while the station's own road through its data module keeps working.

#include "DataModuleMain.h"
#include "ServerErrors.h"
#include "ServerTestEnv.h"
#include "TarvionCloud.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <memory>

namespace {

const QString Ticket1 = QStringLiteral("TICKET01");
const QString Ticket2 = QStringLiteral("TICKET02");
const QString Ticket3 = QStringLiteral("TICKET03");
const QString WorkNumber = QStringLiteral("WORK0001");

class StationAttackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_DATABASE_SERVER();
        fDeployment = std::make_unique<TTestDeployment>(StationConnections);
        TTestDeployment& db = *fDeployment;
        fClient = db.Insert("insert into QZ_Clients (Login) values ('center')");
        fExam = db.Insert("insert into QZ_Exams (CID, Exam, Duration, ExKey, Active) "
                          "values (?, 'Physics', 3600, 'KEY12345', 'Y')",
                          {fClient});
        fInactiveExam = db.Insert("insert into QZ_Exams (CID, Exam, Duration, ExKey, Active) "
                                  "values (?, 'Old', 3600, 'KEY12345', 'N')",
                                  {fClient});
        for (const QString& ticket : {Ticket1, Ticket2, Ticket3})
            db.Exec("insert into QZ_Tickets (CID, EID, Code) values (?, ?, ?)",
                    {fClient, fExam, ticket});
        db.Exec("insert into QZ_Tickets (CID, EID, Code) values (?, ?, ?)",
                {fClient, fInactiveExam, Ticket1});
        const qint64 group =
            db.Insert("insert into QZ_Groups (CID, Name) values (?, 'G')", {fClient});
        fGroupStudent = db.Insert(
            "insert into QZ_Students (GID, Identity, Initials) values (?, ?, 'Group One')",
            {group, WorkNumber});
        const TDatabaseSettings station = db.StationSettings();
        fStation = std::make_unique<TDataModuleMain>([station] { return station; }, db.Database());

        // The station's own road: one finished exam, one running, one waiting application.
        fFinished = Apply("Finished One", Ticket1, &fFinishedStudent);
        Accept(fFinished);
        ASSERT_TRUE(fStation->IsOrganizerAccept(fFinished));
        ASSERT_TRUE(fStation->DoUpdateSingleExaminerState(u'p', fFinished));
        fStart = QDateTime::currentDateTime().addSecs(-60);
        ASSERT_TRUE(fStation->UpdateExaminerMainParams(fFinished, u'p', fStart, fStart));
        QByteArray answers("packed answers, 0 of 7");
        QBuffer stream(&answers);
        stream.open(QIODevice::ReadOnly);
        ASSERT_TRUE(fStation->UpdateExaminerParams(fFinished, u'f', fStart,
                                                   QDateTime::currentDateTime(), &stream));

        fRunning = Apply("Running One", Ticket2, &fRunningStudent);
        Accept(fRunning);
        ASSERT_TRUE(fStation->IsOrganizerAccept(fRunning));
        ASSERT_TRUE(fStation->DoUpdateSingleExaminerState(u'p', fRunning));
        ASSERT_TRUE(fStation->UpdateExaminerMainParams(fRunning, u'p', fStart, fStart));
        EXPECT_EQ(fStation->GetExaminerStartDateTime(fRunning), fStart);
        EXPECT_EQ(fStation->GetInitialsForId(fRunningStudent), "Running One");

        fWaiting = Apply("Waiting One", Ticket3, &fWaitingStudent);
        EXPECT_FALSE(fStation->IsOrganizerAccept(fWaiting)); // not accepted yet
    }

    qint64 Apply(const QString& initials, const QString& ticket, qint64* student)
    {
        qint64 seid = 0;
        const QDateTime now = QDateTime::currentDateTime();
        EXPECT_TRUE(fStation->GetIsExistsValidTicket(ticket, fExam, fClient));
        EXPECT_EQ(fStation->InsertStudentAndExaminer(initials, "(+994)-50-000-00-00", ticket,
                                                     fClient, fExam, now, now, *student, seid),
                  u'a');
        return seid;
    }
    void Accept(qint64 examiner)
    {
        TRawConnection organizer(fDeployment->OrganizerSettings());
        ASSERT_TRUE(organizer.Open()) << organizer.Error().toStdString();
        ASSERT_EQ(organizer.Run(
                      QString("update QZ_Examiners set Accepted = 1 where ID = %1").arg(examiner)),
                  QString());
    }
    // Everything an attack could have changed, as the all-rights account sees it.
    QString Snapshot()
    {
        return fDeployment
            ->Value("select concat((select group_concat(concat_ws('|', ID, SID, CID, EID, "
                    "State, StartDateTime, FinishDateTime, md5(Answers), Accepted, "
                    "Annulled, ServerStartDateTime, ServerFinishDateTime) order by ID) "
                    "from QZ_Examiners), '/', (select group_concat(concat_ws('|', ID, "
                    "GID, Identity, Initials) order by ID) from QZ_Students), '/', "
                    "(select count(*) from QZ_Tickets))")
            .toString();
    }

    static constexpr qint64 StationConnections = 6;
    std::unique_ptr<TTestDeployment> fDeployment;
    std::unique_ptr<TDataModuleMain> fStation;
    qint64 fClient = 0, fExam = 0, fInactiveExam = 0, fGroupStudent = 0;
    qint64 fFinished = 0, fFinishedStudent = 0, fRunning = 0, fRunningStudent = 0;
    qint64 fWaiting = 0, fWaitingStudent = 0;
    QDateTime fStart;
};

TEST_F(StationAttackTest, DatabaseProbesAreRefused)
{
    struct TProbe
    {
        const char* Step;
        QString Statement;
    };
    const auto id = [](const char* text, qint64 value) { return QString(text).arg(value); };
    const TProbe probes[] = {
        {"empty every student and result (cascade)", "delete from QZ_Students"},
        {"delete a finished result", id("delete from QZ_Examiners where ID = %1", fFinished)},
        {"delete a running exam", id("delete from QZ_Examiners where ID = %1", fRunning)},
        {"delete a group student", id("delete from QZ_Students where ID = %1", fGroupStudent)},
        {"rewrite a finished result's answers and start",
         id("update QZ_Examiners set Answers = 'x', StartDateTime = now() where ID = %1",
            fFinished)},
        {"rewrite a finished result's answers alone",
         id("update QZ_Examiners set Answers = 'packed answers, 7 of 7' where ID = %1", fFinished)},
        {"answers into a never-accepted row",
         id("update QZ_Examiners set Answers = 'x' where ID = %1", fWaiting)},
        {"finish a never-accepted row",
         id("update QZ_Examiners set State = 'f', Answers = 'x' where ID = %1", fWaiting)},
        {"answers into a running row without finishing it",
         id("update QZ_Examiners set Answers = 'x' where ID = %1", fRunning)},
        {"set a finished row back to w",
         id("update QZ_Examiners set State = 'w' where ID = %1", fFinished)},
        {"set a finished row back to p",
         id("update QZ_Examiners set State = 'p' where ID = %1", fFinished)},
        {"set a running row back to w",
         id("update QZ_Examiners set State = 'w' where ID = %1", fRunning)},
        {"a NULL start time for a new full duration",
         id("update QZ_Examiners set StartDateTime = NULL where ID = %1", fRunning)},
        {"a later start time for more minutes",
         id("update QZ_Examiners set StartDateTime = now() + interval 1 hour where ID = %1",
            fRunning)},
        {"accept oneself", id("update QZ_Examiners set Accepted = 1 where ID = %1", fWaiting)},
        {"annul by hand", id("update QZ_Examiners set State = 'f' where ID = %1", fWaiting)},
        {"read every ticket and work number", "select Identity from QZ_Students"},
        {"read the tickets", "select Code from QZ_Tickets"},
        {"read the groups", "select ID from QZ_Groups"},
        {"read phone numbers", "select Tel from QZ_Students"},
        {"read every answer record", "select Answers from QZ_Examiners"},
        {"add a student", "insert into QZ_Students (GID, Identity, Initials) values (0, 'A', 'B')"},
        {"add a ticket",
         id("insert into QZ_Tickets (CID, EID, Code) values (1, %1, 'ZZZZZZZZ')", fExam)},
        {"reactivate an exam", id("update QZ_Exams set Active = 'Y' where ID = %1", fInactiveExam)},
        {"publish a station version",
         "insert into QZ_Pollaris_versions (version) values (99999999)"},
        {"change the station's own rights", "grant select on QZ_Tickets to current_user()"},
        {"replace a routine", "drop procedure AnnulateExaminerResult"},
    };
    TRawConnection attacker(fDeployment->StationSettings());
    ASSERT_TRUE(attacker.Open()) << attacker.Error().toStdString();
    const QString before = Snapshot();
    for (const TProbe& probe : probes) {
        EXPECT_NE(attacker.Run(probe.Statement), QString()) << probe.Step;
        EXPECT_EQ(Snapshot(), before) << probe.Step;
    }

    // Annulling a finished result (another examinee's, or one's own) answers "-" and changes
    // nothing; so does annulling a waiting one.
    EXPECT_FALSE(fStation->AnnulateExaminerResult(fFinishedStudent, fFinished));
    EXPECT_FALSE(fStation->AnnulateExaminerResult(fWaitingStudent, fWaiting));
    // Withdrawing anything but a waiting application is refused.
    EXPECT_THROW(fStation->DoDeclineSingle(fFinished, fFinishedStudent), EDatabaseError);
    EXPECT_THROW(fStation->DoDeclineSingle(fRunning, fRunningStudent), EDatabaseError);
    EXPECT_EQ(Snapshot(), before);

    // Padded numbers and inactive exams find no ticket and no application.
    const QDateTime now = QDateTime::currentDateTime();
    qint64 sid = 0, seid = 0;
    for (const QString& padded : {Ticket1 + " ", Ticket1 + "\n", " " + Ticket1}) {
        EXPECT_FALSE(fStation->GetIsExistsValidTicket(padded, fExam, fClient));
        EXPECT_EQ(fStation->InsertStudentAndExaminer("Other", "", padded, fClient, fExam, now, now,
                                                     sid, seid),
                  u'n');
    }
    EXPECT_FALSE(fStation->GetIsExistsValidIdentity(WorkNumber + " ", fClient));
    EXPECT_EQ(fStation->InsertOrUpdateGroupExaminer(fClient, fExam, WorkNumber + " ", now, now, sid,
                                                    seid),
              u'n');
    EXPECT_FALSE(fStation->GetIsExistsValidTicket(Ticket1, fInactiveExam, fClient));
    EXPECT_EQ(fStation->InsertStudentAndExaminer("Other", "", Ticket1, fClient, fInactiveExam, now,
                                                 now, sid, seid),
              u'n');
    EXPECT_EQ(fStation->InsertOrUpdateGroupExaminer(fClient, fInactiveExam, WorkNumber, now, now,
                                                    sid, seid),
              u'n');
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(StationAttackTest, StationRoadStillWorks)
{
    // Finish and annul of running exams, withdrawal of a waiting one, a group student's road.
    QByteArray answers("packed");
    QBuffer stream(&answers);
    stream.open(QIODevice::ReadOnly);
    EXPECT_TRUE(fStation->Search_Exam_For_Client_And_Exkey("Y", "center", "KEY12345"));
    EXPECT_EQ(fStation->GetVersionFromBase(), 0u);
    EXPECT_TRUE(fStation->DoUpdateSingleExaminerState(u'p', fRunning)); // a resumed run
    const QDateTime finish = QDateTime::currentDateTime();
    EXPECT_TRUE(fStation->UpdateExaminerParams(fRunning, u'f', fStart, finish, &stream));
    EXPECT_EQ(fStation->GetExaminerState(fRunning), u'f');
    // A retried upload of the same finish goes through and changes nothing; another does not.
    EXPECT_TRUE(fStation->UpdateExaminerParams(fRunning, u'f', fStart, finish, &stream));
    EXPECT_FALSE(
        fStation->UpdateExaminerParams(fRunning, u'f', fStart, finish.addSecs(1), &stream));

    EXPECT_TRUE(fStation->DoDeclineSingle(fWaiting, fWaitingStudent));
    EXPECT_TRUE(fStation->IsOrganizerDecline(fWaiting));
    EXPECT_EQ(fDeployment->Value("select count(*) from QZ_Students where ID = ?", {fWaitingStudent})
                  .toInt(),
              0);

    const QDateTime now = QDateTime::currentDateTime();
    qint64 sid = 0, seid = 0;
    EXPECT_TRUE(fStation->GetIsExistsValidIdentity(WorkNumber, fClient));
    ASSERT_EQ(
        fStation->InsertOrUpdateGroupExaminer(fClient, fExam, WorkNumber, now, now, sid, seid),
        u'a');
    Accept(seid);
    EXPECT_TRUE(fStation->IsOrganizerAccept(seid));
    qint64 sid2 = 0, seid2 = 0; // an interrupted station applies again and gets "w" back
    EXPECT_EQ(
        fStation->InsertOrUpdateGroupExaminer(fClient, fExam, WorkNumber, now, now, sid2, seid2),
        u'w');
    EXPECT_TRUE(fStation->IsOrganizerAccept(seid));
    EXPECT_TRUE(fStation->DoUpdateSingleExaminerState(u'p', seid));
    EXPECT_TRUE(fStation->AnnulateExaminerResult(sid, seid));
    EXPECT_EQ(fDeployment
                  ->Value("select concat(State, Annulled, isnull(Answers)) from "
                          "QZ_Examiners where ID = ?",
                          {seid})
                  .toString(),
              "f11");
    // The group student stays for the next exam.
    EXPECT_EQ(fDeployment->Value("select count(*) from QZ_Students where ID = ?", {sid}).toInt(),
              1);
}

TEST_F(StationAttackTest, SignalsAreTakenOnlyAsAnObjectForARunningExam)
{
    const auto signalsOf = [this](qint64 examiner) {
        return fDeployment->Value("select Signals from QZ_Examiners where ID = ?", {examiner})
            .toString();
    };
    const QByteArray first = R"({"focusLost":2,"focusLostSeconds":9})";
    fStation->StoreExaminerSignals(fRunning, first);
    EXPECT_EQ(signalsOf(fRunning), QString::fromUtf8(first));
    // Replaced as a whole by the next report.
    const QByteArray second = R"({"focusLost":3,"focusLostSeconds":12,"resumes":1})";
    fStation->StoreExaminerSignals(fRunning, second);
    EXPECT_EQ(signalsOf(fRunning), QString::fromUtf8(second));

    // What is not a JSON object, or too long, is refused and changes nothing.
    const QByteArray tooLong = "{\"virtualMachine\":\"" + QByteArray(2100, 'x') + "\"}";
    for (const QByteArray& bad :
         {QByteArray("not json"), QByteArray("[1,2]"), QByteArray("7"), tooLong})
        EXPECT_THROW(fStation->StoreExaminerSignals(fRunning, bad), EDatabaseError)
            << bad.left(20).constData();
    EXPECT_EQ(signalsOf(fRunning), QString::fromUtf8(second));

    // A finished row keeps what it had, a waiting one gets none; the column itself is not the
    // station's to write.
    const QString before = Snapshot();
    fStation->StoreExaminerSignals(fFinished, first);
    fStation->StoreExaminerSignals(fWaiting, first);
    EXPECT_TRUE(signalsOf(fFinished).isEmpty());
    EXPECT_TRUE(signalsOf(fWaiting).isEmpty());
    TRawConnection attacker(fDeployment->StationSettings());
    ASSERT_TRUE(attacker.Open()) << attacker.Error().toStdString();
    EXPECT_NE(attacker.Run(
                  QString("update QZ_Examiners set Signals = '{}' where ID = %1").arg(fFinished)),
              QString());
    EXPECT_TRUE(signalsOf(fFinished).isEmpty());
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(StationAttackTest, StationsCannotLockTheOrganizerOut)
{
    // Connections: the stations together get a few, the organizer still logs in.
    // (The station module's pooled connection counts too.)
    std::vector<std::unique_ptr<TRawConnection>> flood;
    for (int i = 0; i <= StationConnections; ++i) {
        auto connection = std::make_unique<TRawConnection>(fDeployment->StationSettings());
        if (!connection->Open()) {
            EXPECT_TRUE(connection->Error().contains("max_user_connections"))
                << connection->Error().toStdString();
            break;
        }
        flood.push_back(std::move(connection));
    }
    EXPECT_LT(flood.size(), size_t(StationConnections));
    ASSERT_GE(flood.size(), 2u);
    {
        TRawConnection organizer(fDeployment->OrganizerSettings());
        EXPECT_TRUE(organizer.Open()) << organizer.Error().toStdString();
    }

    // An open transaction holding the waiting row, and a statement that would run for a
    // minute with the session's own time limit switched off: the server ends both sessions
    // within seconds, and the organizer's accept goes through.
    TRawConnection& holder = *flood[0];
    ASSERT_EQ(holder.Run("start transaction"), QString());
    ASSERT_EQ(
        holder.Run(QString("update QZ_Examiners set State = State where ID = %1").arg(fWaiting)),
        QString());
    TRawConnection& sleeper = *flood[1];
    ASSERT_EQ(sleeper.Run("set session max_statement_time = 0"), QString());
    QElapsedTimer clock;
    clock.start();
    EXPECT_NE(sleeper.Run("select sleep(60)"), QString()) << "not ended";
    EXPECT_LT(clock.elapsed(), 30000);

    TRawConnection organizer(fDeployment->OrganizerSettings());
    ASSERT_TRUE(organizer.Open());
    EXPECT_EQ(
        organizer.Run(QString("update QZ_Examiners set Accepted = 1 where ID = %1").arg(fWaiting)),
        QString());
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_NE(holder.Run("commit"), QString()); // its session was ended
}

// The watchdog runs every few seconds for as long as the server runs: when it cannot read the
// sessions (here its table of station accounts is gone, as while a deployment is dropped) it
// ends its round. Carrying on past the failed read looped without end and took the server's
// memory; the session's memory cap turns such a loop into an error here.
TEST_F(StationAttackTest, WatchdogEndsItsRoundWhenItCannotReadTheSessions)
{
    TDatabaseSettings admin = AdminSettings();
    admin.Database = fDeployment->Database();
    TRawConnection root(admin);
    ASSERT_TRUE(root.Open()) << root.Error().toStdString();
    ASSERT_EQ(root.Run("set session max_session_mem_used = 67108864"), QString());
    ASSERT_EQ(root.Run("rename table QZ_Station_Accounts to QZ_Station_Accounts_Away"), QString());
    EXPECT_EQ(root.Run("call EndStalledStationSessions()").toStdString(), "");
    ASSERT_EQ(root.Run("rename table QZ_Station_Accounts_Away to QZ_Station_Accounts"), QString());
    EXPECT_EQ(root.Run("call EndStalledStationSessions()").toStdString(), "");
}

TEST(StationFileStoreTest, StationAccountOnlyDownloads)
{
    REQUIRE_FTP_SERVER();
    const QString base = "s" + QString::number(QRandomGenerator::global()->generate64(), 36);
    const QString examFolder = FtpRoot() + "/" + base + "/QZ_EXAMS";
    ASSERT_TRUE(QDir().mkpath(examFolder));
    const QByteArray published("the published project");
    {
        QFile file(examFolder + "/1_2");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(published);
    }
    TCloudSettings settings = StationFtpSettings();
    settings.Path = base;
    TTarvionCloud station([settings] { return settings; });

    EXPECT_EQ(station.DownloadStream("QZ_EXAMS", "1_2")->data(), published);
    QByteArray forged("a rewritten key");
    QBuffer stream(&forged);
    stream.open(QIODevice::ReadOnly);
    EXPECT_FALSE(station.UploadStream(stream, "QZ_EXAMS", "1_2"));
    EXPECT_FALSE(station.DeleteCloudFile("QZ_EXAMS", "1_2"));
    stream.seek(0);
    EXPECT_FALSE(station.UploadStream(stream, "QZ_Pollaris_Versions", "Pollaris_65536"));
    EXPECT_FALSE(station.UploadStream(stream, "QZ_EXAMS", "1_3"));

    QFile file(examFolder + "/1_2");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), published);
    EXPECT_FALSE(QFileInfo::exists(FtpRoot() + "/" + base + "/QZ_Pollaris_Versions"));
    EXPECT_FALSE(QFileInfo::exists(examFolder + "/1_3"));
    QDir(FtpRoot() + "/" + base).removeRecursively();
}

} // namespace
