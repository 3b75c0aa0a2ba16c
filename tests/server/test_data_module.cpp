#include "ConnectionPool.h"
#include "DataModuleMain.h"
#include "QVCryptorEngine.h"
#include "ServerErrors.h"
#include "ServerTestEnv.h"
#include "VaultSettings.h"

#include <QBuffer>
#include <QSqlQuery>
#include <QThread>
#include <latch>
#include <memory>
#include <vector>

namespace {

// One organizer with an active and an inactive exam, a ticket, and a group student.
struct TSeed
{
    qint64 Client = 0;
    qint64 Exam = 0;
    qint64 InactiveExam = 0;
    qint64 Group = 0;
    qint64 GroupStudent = 0;
    QString Login = QStringLiteral("org'\"\\%_ Əli");
    QString ExKey = QStringLiteral("Pa%'\\ş_1");
    QString Ticket = QStringLiteral("TICKET01");
    QString WorkNumber = QStringLiteral("WORK0001");
};

class DataModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_DATABASE_SERVER();
        fDeployment = std::make_unique<TTestDeployment>();
        TTestDeployment& db = *fDeployment;
        fSeed.Client = db.Insert("insert into QZ_Clients (Login) values (?)", {fSeed.Login});
        fSeed.Exam = db.Insert("insert into QZ_Exams (CID, Exam, Duration, ExKey, Active) "
                               "values (?, 'Physics', 3600, ?, 'Y')",
                               {fSeed.Client, fSeed.ExKey});
        fSeed.InactiveExam = db.Insert("insert into QZ_Exams (CID, Exam, Duration, ExKey, Active) "
                                       "values (?, 'Old', 60, ?, 'N')",
                                       {fSeed.Client, QStringLiteral("OLDKEY12")});
        db.Exec("insert into QZ_Tickets (CID, EID, Code) values (?, ?, ?)",
                {fSeed.Client, fSeed.Exam, fSeed.Ticket});
        fSeed.Group =
            db.Insert("insert into QZ_Groups (CID, Name) values (?, 'G1')", {fSeed.Client});
        fSeed.GroupStudent = db.Insert(
            "insert into QZ_Students (GID, Identity, Initials) values (?, ?, 'Group Student')",
            {fSeed.Group, fSeed.WorkNumber});
        fModule = NewModule(db.StationSettings());
    }

    std::unique_ptr<TDataModuleMain> NewModule(const TDatabaseSettings& settings)
    {
        return std::make_unique<TDataModuleMain>([settings] { return settings; },
                                                 fDeployment->Database());
    }

    // A ticket application, as the station sends it.
    qint64 Apply(const QString& initials, qint64* student = nullptr)
    {
        qint64 sid = 0, seid = 0;
        const QDateTime now = QDateTime::currentDateTime();
        EXPECT_EQ(fModule->InsertStudentAndExaminer(initials, "(+994)-50-123-45-67", fSeed.Ticket,
                                                    fSeed.Client, fSeed.Exam, now, now, sid, seid),
                  u'a');
        if (student)
            *student = sid;
        return seid;
    }

    void OrganizerAccepts(qint64 examiner)
    {
        fDeployment->Exec("update QZ_Examiners set Accepted = 1 where ID = ?", {examiner});
    }

    // Accepted by the organizer, polled and started by the station: a running exam.
    void StartRun(qint64 examiner)
    {
        OrganizerAccepts(examiner);
        ASSERT_TRUE(fModule->IsOrganizerAccept(examiner));
        ASSERT_TRUE(fModule->DoUpdateSingleExaminerState(u'p', examiner));
    }

    std::unique_ptr<TDataModuleMain> Organizer()
    {
        return NewModule(fDeployment->OrganizerSettings());
    }

    std::unique_ptr<TTestDeployment> fDeployment;
    TSeed fSeed;
    std::unique_ptr<TDataModuleMain> fModule;
};

TEST_F(DataModuleTest, ConnectFailuresAllReadUnableToConnect)
{
    TDatabaseSettings down = fDeployment->StationSettings();
    down.Port = 1; // nothing listens there
    TDatabaseSettings wrongPassword = fDeployment->StationSettings();
    wrongPassword.Password += "x";
    TDatabaseSettings unknownProvider = fDeployment->StationSettings();
    unknownProvider.Provider = "Oracle";
    std::vector<TDatabaseSettingsSource> sources = {
        [down] { return down; },
        [wrongPassword] { return wrongPassword; },
        [unknownProvider] { return unknownProvider; },
        []() -> TDatabaseSettings { throw EPollarisError("Item not found"); },
    };
    // A vault with every key but the port.
    TQVCryptorEngine vault("key");
    const TDatabaseSettings station = fDeployment->StationSettings();
    const std::pair<const char*, QString> keys[] = {{"SQL_Provider", station.Provider},
                                                    {"SQL_Server", station.Server},
                                                    {"SQL_UserName", station.UserName},
                                                    {"SQL_Password", station.Password},
                                                    {"SQL_Database", station.Database}};
    for (const auto& [key, value] : keys) {
        auto param = std::make_unique<TQVCryptorParam>(cptString);
        param->SetStringParam(value);
        vault.Params().Add(key, std::move(param));
    }
    sources.push_back(DatabaseSettingsSource(vault));
    for (const TDatabaseSettingsSource& source : sources) {
        TDataModuleMain module(source, fDeployment->Database());
        try {
            module.Search_Exam_For_Client_And_Exkey("Y", fSeed.Login, fSeed.ExKey);
            FAIL() << "no error";
        } catch (const EConnectError& error) {
            EXPECT_EQ(error.message(), "Unable to connect to the server!");
        }
        EXPECT_FALSE(module.Connected());
        EXPECT_THROW(module.IsOrganizerAccept(1), EConnectError);
        EXPECT_THROW(module.GetVersionFromBase(), EConnectError);
    }
    // With the port added the same vault connects.
    auto port = std::make_unique<TQVCryptorParam>(cptUInt16);
    port->SetUInt16Param(station.Port);
    vault.Params().Add("SQL_Port", std::move(port));
    TDataModuleMain fromVault(DatabaseSettingsSource(vault), fDeployment->Database());
    EXPECT_TRUE(fromVault.Search_Exam_For_Client_And_Exkey("Y", fSeed.Login, fSeed.ExKey));
}

TEST_F(DataModuleTest, SearchMatchesActiveExamAndExactTexts)
{
    struct TCase
    {
        QString Login, ExKey;
        bool Found;
    } cases[] = {
        {fSeed.Login, fSeed.ExKey, true},
        {fSeed.Login.toUpper(), fSeed.ExKey, false}, // no case folding
        {"org%", fSeed.ExKey, false},                // "%" is no wildcard
        {fSeed.Login, "Pa%", false},
        {fSeed.Login, "OLDKEY12", false}, // the inactive exam
        {"' or '1'='1", "' or '1'='1", false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(fModule->Search_Exam_For_Client_And_Exkey("Y", c.Login, c.ExKey), c.Found)
            << c.Login.toStdString() << " / " << c.ExKey.toStdString();
        EXPECT_FALSE(fModule->Connected()); // closed after every search
    }
    EXPECT_TRUE(fModule->Search_Exam_For_Client_And_Exkey("N", fSeed.Login, "OLDKEY12"));
}

TEST_F(DataModuleTest, ExamListHoldsTheSearchedExam)
{
    QSqlQuery list = fModule->ExamList("Y", fSeed.Login, fSeed.ExKey);
    ASSERT_TRUE(list.next());
    EXPECT_EQ(list.value("ID").toLongLong(), fSeed.Exam);
    EXPECT_EQ(list.value("CID").toLongLong(), fSeed.Client);
    EXPECT_EQ(list.value("Exam").toString(), "Physics");
    EXPECT_EQ(list.value("Duration").toInt(), 60); // minutes
    EXPECT_FALSE(list.next());
    list = QSqlQuery();
    fModule->Close();
    EXPECT_FALSE(fModule->ExamList("Y", fSeed.Login, "OLDKEY12").next());
    fModule->Close();
}

TEST_F(DataModuleTest, VersionFromBase)
{
    EXPECT_EQ(fModule->GetVersionFromBase(), 0u);
    EXPECT_TRUE(fModule->Connected()); // stays open
    fDeployment->Exec("insert into QZ_Pollaris_versions (version) values (65537), (4294967295)");
    EXPECT_EQ(fModule->GetVersionFromBase(), 4294967295u);
}

TEST_F(DataModuleTest, CodeChecks)
{
    EXPECT_TRUE(fModule->GetIsExistsValidTicket(fSeed.Ticket, fSeed.Exam, fSeed.Client));
    EXPECT_FALSE(fModule->GetIsExistsValidTicket(fSeed.Ticket.toLower(), fSeed.Exam, fSeed.Client));
    EXPECT_FALSE(fModule->GetIsExistsValidTicket(fSeed.Ticket, fSeed.InactiveExam, fSeed.Client));
    EXPECT_FALSE(fModule->GetIsExistsValidTicket(fSeed.Ticket, fSeed.Exam, fSeed.Client + 1));
    EXPECT_TRUE(fModule->GetIsExistsValidIdentity(fSeed.WorkNumber, fSeed.Client));
    EXPECT_FALSE(fModule->GetIsExistsValidIdentity(fSeed.Ticket, fSeed.Client));
    EXPECT_FALSE(fModule->GetIsExistsValidIdentity(fSeed.WorkNumber, fSeed.Client + 1));

    // A schema without the functions: the error is dropped and the code counts as invalid.
    TDataModuleMain wrongSchema([s = fDeployment->StationSettings()] { return s; }, "mysql");
    EXPECT_FALSE(wrongSchema.GetIsExistsValidTicket(fSeed.Ticket, fSeed.Exam, fSeed.Client));
    EXPECT_FALSE(wrongSchema.GetIsExistsValidIdentity(fSeed.WorkNumber, fSeed.Client));
    // Any name the server allows is taken, quoted, and cannot change the statement.
    for (const QString schema : {"pollaris-db", "x`; drop table QZ_Students; --"}) {
        TDataModuleMain quoted([s = fDeployment->StationSettings()] { return s; }, schema);
        EXPECT_FALSE(quoted.GetIsExistsValidTicket(fSeed.Ticket, fSeed.Exam, fSeed.Client));
    }
    EXPECT_GT(fDeployment->Value("select count(*) from QZ_Students").toLongLong(), 0);
    EXPECT_THROW(TDataModuleMain([] { return TDatabaseSettings(); }, ""), EDatabaseError);
    EXPECT_EQ(QuoteSqlIdentifier("pollaris-db"), "`pollaris-db`");
    EXPECT_EQ(QuoteSqlIdentifier("a`b"), "`a``b`");
}

TEST_F(DataModuleTest, TicketApplicationStates)
{
    const QString initials = "O'Brien \\ Ünal 100%";
    qint64 sid = 0;
    const qint64 seid = Apply(initials, &sid);
    EXPECT_GT(seid, 0);
    EXPECT_EQ(fModule->GetInitialsForId(sid), initials);
    EXPECT_EQ(fDeployment->Value("select Tel from QZ_Students where ID = ?", {sid}).toString(),
              "(+994)-50-123-45-67");

    const QDateTime now = QDateTime::currentDateTime();
    qint64 sid2 = 0, seid2 = 0;
    // The same examinee again gets the stored application back.
    EXPECT_EQ(fModule->InsertStudentAndExaminer(initials, "", fSeed.Ticket, fSeed.Client,
                                                fSeed.Exam, now, now, sid2, seid2),
              u'a');
    EXPECT_EQ(sid2, sid);
    EXPECT_EQ(seid2, seid);
    // Other initials with the same ticket are refused as such; so is an unknown ticket.
    EXPECT_EQ(fModule->InsertStudentAndExaminer("Someone Else", "", fSeed.Ticket, fSeed.Client,
                                                fSeed.Exam, now, now, sid2, seid2),
              u't');
    EXPECT_EQ(fModule->InsertStudentAndExaminer("X", "", "NOTICKET", fSeed.Client, fSeed.Exam, now,
                                                now, sid2, seid2),
              u'n');
    // A finished exam is reported as such.
    fDeployment->Exec("update QZ_Examiners set Accepted = 1, State = 'f' where ID = ?", {seid});
    EXPECT_EQ(fModule->InsertStudentAndExaminer(initials, "", fSeed.Ticket, fSeed.Client,
                                                fSeed.Exam, now, now, sid2, seid2),
              u'f');
}

// Many stations apply to one exam at the same moment, each on its own connection: every
// application is taken (none deadlocks another and comes back as 'x'), and of examinees with the
// same initials and other tickets exactly one is.
TEST_F(DataModuleTest, ApplicationsAtTheSameMomentAreAllAnswered)
{
    constexpr int Stations = 8;
    constexpr int Rounds = 5;
    for (int n = 0; n < Stations * (Rounds + 1); ++n)
        fDeployment->Exec("insert into QZ_Tickets (CID, EID, Code) values (?, ?, ?)",
                          {fSeed.Client, fSeed.Exam, QString("C%1").arg(n, 7, 10, QChar('0'))});
    const TDatabaseSettings settings = fDeployment->StationSettings();
    std::vector<QString> states(Stations);
    std::latch ready(Stations);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < Stations; ++t) {
        threads.emplace_back(QThread::create([&, t] {
            TDataModuleMain module([settings] { return settings; }, fDeployment->Database());
            ready.arrive_and_wait();
            const QDateTime now = QDateTime::currentDateTime();
            qint64 sid = 0, seid = 0;
            for (int r = 0; r <= Rounds; ++r) {
                // The last round: everyone with the same initials.
                const QString initials = r < Rounds ? QString("S%1-%2").arg(t).arg(r) : "Twin";
                const QString ticket = QString("C%1").arg(t * (Rounds + 1) + r, 7, 10, QChar('0'));
                states[std::size_t(t)] += module.InsertStudentAndExaminer(
                    initials, "", ticket, fSeed.Client, fSeed.Exam, now, now, sid, seid);
                module.Close();
            }
            TConnectionPool::Instance().Clear();
        }));
    }
    for (auto& thread : threads)
        thread->start();
    int twins = 0;
    for (int t = 0; t < Stations; ++t) {
        ASSERT_TRUE(threads[std::size_t(t)]->wait(60000));
        const QString& got = states[std::size_t(t)];
        ASSERT_EQ(got.size(), Rounds + 1);
        EXPECT_EQ(got.left(Rounds).toStdString(), std::string(Rounds, 'a')) << "station " << t;
        EXPECT_TRUE(got.back() == u'a' || got.back() == u'd') << got.toStdString();
        twins += got.back() == u'a';
    }
    EXPECT_EQ(twins, 1);
}

TEST_F(DataModuleTest, GroupApplicationStates)
{
    const QDateTime now = QDateTime::currentDateTime();
    qint64 sid = 0, seid = 0;
    EXPECT_EQ(fModule->InsertOrUpdateGroupExaminer(fSeed.Client, fSeed.Exam, fSeed.WorkNumber, now,
                                                   now, sid, seid),
              u'a');
    EXPECT_EQ(sid, fSeed.GroupStudent);
    qint64 sid2 = 0, seid2 = 0;
    EXPECT_EQ(fModule->InsertOrUpdateGroupExaminer(fSeed.Client, fSeed.Exam, fSeed.WorkNumber, now,
                                                   now, sid2, seid2),
              u'a');
    EXPECT_EQ(seid2, seid);
    EXPECT_EQ(fModule->InsertOrUpdateGroupExaminer(fSeed.Client, fSeed.Exam, "UNKNOWN1", now, now,
                                                   sid2, seid2),
              u'n');
    // Work numbers are the organizer's to look up; the station's account cannot read them.
    auto organizer = Organizer();
    EXPECT_EQ(organizer->ExistsGroupStudent(fSeed.Client, fSeed.WorkNumber), fSeed.GroupStudent);
    EXPECT_EQ(organizer->ExistsGroupStudent(fSeed.Client, fSeed.WorkNumber.toLower()), 0);
    EXPECT_THROW(fModule->ExistsGroupStudent(fSeed.Client, fSeed.WorkNumber), EDatabaseError);
    EXPECT_EQ(organizer->ExistsGroupStudentAsExaminer(sid, fSeed.Client, fSeed.Exam), seid);
    EXPECT_EQ(fModule->GetExaminerState(seid), u'a');
    EXPECT_EQ(fModule->GetExaminerState(seid + 1000), QChar());
}

TEST_F(DataModuleTest, AcceptanceNeedsTheOrganizer)
{
    const qint64 seid = Apply("Waiting One");
    EXPECT_FALSE(fModule->IsOrganizerDecline(seid));
    EXPECT_FALSE(fModule->IsOrganizerAccept(seid)); // the trigger refuses
    EXPECT_EQ(fModule->GetExaminerState(seid), u'a');
    EXPECT_FALSE(fModule->DoUpdateSingleExaminerState(u'p', seid)); // no skipping ahead either
    // The station's account cannot accept itself.
    ASSERT_TRUE(fModule->Connect());
    QSqlQuery self(fModule->Connection());
    EXPECT_FALSE(
        self.exec(QString("update QZ_Examiners set Accepted = 1 where ID = %1").arg(seid)));
    fModule->Close();

    OrganizerAccepts(seid);
    EXPECT_TRUE(fModule->IsOrganizerAccept(seid));
    EXPECT_EQ(fModule->GetExaminerState(seid), u'w');
}

TEST_F(DataModuleTest, DeclineByDeletionAndUpdateOfDeletedRecord)
{
    const qint64 seid = Apply("Declined One");
    fDeployment->Exec("delete from QZ_Examiners where ID = ?", {seid});
    EXPECT_TRUE(fModule->IsOrganizerDecline(seid));
    EXPECT_TRUE(fModule->SetExaminerState(seid, u'w')); // matches no row, still no error
}

TEST_F(DataModuleTest, WithdrawDeletesTicketStudentButKeepsGroupStudent)
{
    qint64 sid = 0;
    const qint64 seid = Apply("Withdrawing", &sid);
    EXPECT_TRUE(fModule->DoDeclineSingle(seid, sid));
    EXPECT_TRUE(fModule->IsOrganizerDecline(seid));
    EXPECT_EQ(fDeployment->Value("select count(*) from QZ_Students where ID = ?", {sid}).toInt(),
              0);

    const QDateTime now = QDateTime::currentDateTime();
    qint64 gsid = 0, gseid = 0;
    fModule->InsertOrUpdateGroupExaminer(fSeed.Client, fSeed.Exam, fSeed.WorkNumber, now, now, gsid,
                                         gseid);
    EXPECT_TRUE(fModule->DoDeclineSingle(gseid, gsid));
    EXPECT_TRUE(fModule->IsOrganizerDecline(gseid));
    EXPECT_EQ(Organizer()->ExistsGroupStudent(fSeed.Client, fSeed.WorkNumber), gsid);
}

TEST_F(DataModuleTest, ExamStartAndFinish)
{
    qint64 sid = 0;
    const qint64 seid = Apply("Runner", &sid);
    StartRun(seid);
    const QDateTime start = QDateTime::currentDateTime().addSecs(-90);
    EXPECT_TRUE(fModule->UpdateExaminerMainParams(seid, u'p', start, start));
    EXPECT_EQ(fModule->GetExaminerStartDateTime(seid), start); // milliseconds survive
    // The start time is set once; a resumed run marks its start again without changing it.
    EXPECT_FALSE(fModule->UpdateExaminerMainParams(seid, u'p', start.addSecs(3600), start));
    EXPECT_TRUE(fModule->DoUpdateSingleExaminerState(u'p', seid));
    EXPECT_EQ(fModule->GetExaminerStartDateTime(seid), start);

    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime missing = fModule->GetExaminerStartDateTime(seid + 1000);
    EXPECT_GE(missing, before);
    EXPECT_LE(missing, QDateTime::currentDateTime());

    QByteArray answers("\x78\x01packed\0answers'\\", 18);
    QBuffer stream(&answers);
    stream.open(QIODevice::ReadOnly);
    stream.seek(5); // rewound by the operation
    const QDateTime finish = QDateTime::currentDateTime();
    // Whatever start time the finish sends, the stored one stays.
    EXPECT_TRUE(fModule->UpdateExaminerParams(seid, u'f', finish, finish, &stream));
    EXPECT_EQ(
        fDeployment->Value("select Answers from QZ_Examiners where ID = ?", {seid}).toByteArray(),
        answers);
    EXPECT_EQ(fModule->GetExaminerState(seid), u'f');
    EXPECT_EQ(fModule->GetExaminerStartDateTime(seid), start);
    // The server stamped its own start and finish.
    EXPECT_EQ(fDeployment
                  ->Value("select ServerStartDateTime is not null and ServerFinishDateTime >= "
                          "ServerStartDateTime from QZ_Examiners where ID = ?",
                          {seid})
                  .toInt(),
              1);

    // An empty answers stream stores NULL.
    const QDateTime now = QDateTime::currentDateTime();
    qint64 gsid = 0, gseid = 0;
    ASSERT_EQ(fModule->InsertOrUpdateGroupExaminer(fSeed.Client, fSeed.Exam, fSeed.WorkNumber, now,
                                                   now, gsid, gseid),
              u'a');
    StartRun(gseid);
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    EXPECT_TRUE(fModule->UpdateExaminerParams(gseid, u'f', now, now, &empty));
    EXPECT_TRUE(
        fDeployment->Value("select Answers from QZ_Examiners where ID = ?", {gseid}).isNull());
}

TEST_F(DataModuleTest, AnnulAndFurtherOperations)
{
    qint64 sid = 0;
    const qint64 seid = Apply("Annulled", &sid);
    OrganizerAccepts(seid);
    EXPECT_FALSE(fModule->AnnulateExaminerResult(sid, seid)); // not running yet
    ASSERT_TRUE(fModule->IsOrganizerAccept(seid));
    ASSERT_TRUE(fModule->DoUpdateSingleExaminerState(u'p', seid));
    EXPECT_FALSE(fModule->AnnulateExaminerResult(sid + 1000, seid));
    EXPECT_TRUE(fModule->AnnulateExaminerResult(sid, seid));
    EXPECT_EQ(fDeployment->Value("select Annulled from QZ_Examiners where ID = ?", {seid}).toInt(),
              1);
    EXPECT_FALSE(fModule->AnnulateExaminerResult(sid, seid)); // once

    // The organizer's account runs the operations the station's account may not.
    auto organizer = Organizer();
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_FALSE(
        fModule->InsertGroupStudent(fSeed.GroupStudent, fSeed.Client, fSeed.Exam, u'a', now, now));
    EXPECT_TRUE(organizer->InsertGroupStudent(fSeed.GroupStudent, fSeed.Client, fSeed.Exam, u'a',
                                              now, now));
    const qint64 inserted =
        organizer->ExistsGroupStudentAsExaminer(fSeed.GroupStudent, fSeed.Client, fSeed.Exam);
    EXPECT_GT(inserted, 0);
    EXPECT_TRUE(organizer->DeleteExaminer(inserted));
    EXPECT_EQ(organizer->GetExaminerState(inserted), QChar());
    EXPECT_TRUE(organizer->DeleteStudent(sid));
    EXPECT_EQ(organizer->GetInitialsForId(sid), QString());
}

TEST_F(DataModuleTest, StatementErrorsFollowTheFailureTable)
{
    const qint64 seid = Apply("Broken");
    fDeployment->Exec("drop procedure InsertOrUpdateGroupExaminer");
    fDeployment->Exec("alter table QZ_Examiners rename column State to Status");
    fDeployment->Exec("alter table QZ_Students rename column Initials to Name");

    // Queries raise the server's message and still close the connection.
    EXPECT_THROW(fModule->GetInitialsForId(1), EDatabaseError);
    EXPECT_FALSE(fModule->Connected());
    EXPECT_THROW(fModule->GetExaminerState(seid), EDatabaseError);
    EXPECT_FALSE(fModule->Connected());
    // Commands answer false.
    EXPECT_FALSE(fModule->DoUpdateSingleExaminerState(u'p', seid));
    EXPECT_FALSE(fModule->SetExaminerState(seid, u'w'));
    // Procedures raise.
    const QDateTime now = QDateTime::currentDateTime();
    qint64 sid = 0, eid = 0;
    EXPECT_THROW(fModule->InsertOrUpdateGroupExaminer(fSeed.Client, fSeed.Exam, fSeed.WorkNumber,
                                                      now, now, sid, eid),
                 EDatabaseError);
    // The withdrawal rolls back and raises with the server's message.
    fDeployment->Exec("alter table QZ_Students rename to QZ_Students_Gone");
    EXPECT_THROW(fModule->DoDeclineSingle(seid, 1), EDatabaseError);
    EXPECT_FALSE(fModule->IsOrganizerDecline(seid)); // the first delete was rolled back
}

TEST_F(DataModuleTest, UpdatingAnOlderDeploymentAddsTheNewColumns)
{
    fDeployment->Exec("alter table QZ_Exams drop column ProjectHash");
    fDeployment->Exec("alter table QZ_Examiners drop column ServerStartDateTime, "
                      "drop column ServerFinishDateTime, drop column StartFixed");
    InstallDatabase(AdminSettings(), fDeployment->Database(), fDeployment->Accounts());
    const qint64 seid = Apply("After the update");
    OrganizerAccepts(seid);
    EXPECT_TRUE(fModule->IsOrganizerAccept(seid));
    EXPECT_TRUE(fModule->DoUpdateSingleExaminerState(u'p', seid));
    EXPECT_EQ(fModule->GetExamProjectHash(fSeed.Exam), QString());
}

TEST_F(DataModuleTest, PollingReusesPooledConnections)
{
    const qint64 seid = Apply("Polling");
    fModule->Close();
    fModule->IsOrganizerDecline(seid); // warm the pool
    // The server's own number of the station's session stays the same: no new login. (The
    // server's count of logins would also see the other tests running at the same time.)
    const auto session = [this] {
        EXPECT_TRUE(fModule->Connect());
        QSqlQuery id(fModule->Connection());
        const qint64 value = id.exec("select connection_id()") && id.next() ? id.value(0).toLongLong() : -1;
        id = QSqlQuery();
        fModule->Close();
        return value;
    };
    const qint64 before = session();
    for (int i = 0; i < 40; ++i) {
        EXPECT_FALSE(fModule->IsOrganizerDecline(seid));
        EXPECT_FALSE(fModule->IsOrganizerAccept(seid));
        EXPECT_EQ(fModule->GetExaminerState(seid), u'a');
    }
    EXPECT_EQ(session(), before);
}

// Every thread has its own pool (the load driver runs a station on each), and the connections
// of one never replace those of another.
TEST_F(DataModuleTest, PoolsOfSeveralThreadsKeepTheirOwnConnections)
{
    const qint64 seid = Apply("Threads");
    ASSERT_TRUE(fModule->Connect());
    const QString mine = fModule->Connection().connectionName();
    QString theirs;
    QChar theirState;
    const TDatabaseSettings settings = fDeployment->StationSettings();
    std::unique_ptr<QThread> other(QThread::create([&] {
        TDataModuleMain module([settings] { return settings; }, fDeployment->Database());
        module.Connect();
        theirs = module.Connection().connectionName();
        theirState = module.GetExaminerState(seid);
        module.Close();
        TConnectionPool::Instance().Clear();
    }));
    other->start();
    ASSERT_TRUE(other->wait(30000));
    EXPECT_EQ(theirState, u'a');
    EXPECT_NE(theirs.toStdString(), mine.toStdString());
    // This thread's open connection still works.
    QSqlQuery alive(fModule->Connection());
    EXPECT_TRUE(alive.exec("select 1") && alive.next());
    alive = QSqlQuery();
    fModule->Close();
}

TEST_F(DataModuleTest, DeadPooledConnectionIsReplaced)
{
    const qint64 seid = Apply("Reconnect");
    fModule->Close();
    ASSERT_TRUE(fModule->Connect());
    QSqlQuery id(fModule->Connection());
    ASSERT_TRUE(id.exec("select connection_id()") && id.next());
    const qint64 serverThread = id.value(0).toLongLong();
    id = QSqlQuery();
    fModule->Close();
    fDeployment->Exec(QString("kill %1").arg(serverThread));
    QThread::msleep(TConnectionPool::CheckAfterIdle.count() + 100);
    EXPECT_FALSE(fModule->IsOrganizerDecline(seid)); // a new login, not an error
}

} // namespace
