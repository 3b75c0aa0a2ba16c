/*
 * Exercises TDataModuleMain against a live database server, checking the state letters it returns,
 * how it maps failures to exceptions, and how its connections are pooled. SetUp seeds one
 * organizer with an active and an inactive exam, a ticket and a group student through
 * TTestDeployment, then builds a module on the station's settings. Apply, OrganizerAccepts and
 * StartRun move an application through its states in the order the module needs: apply, accept,
 * poll, start. Organizer() builds a second module on the organizer's settings for the lookups the
 * station's account may not run. Later tests alter the schema, run stations on several threads,
 * and watch the pool's sessions on the server.
 */
#include "ApplicationSecret.h"
#include "ConnectionPool.h"
#include "DataModuleMain.h"
#include "QVCryptorEngine.h"
#include "ServerErrors.h"
#include "ServerTestEnv.h"
#include "VaultSettings.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTimer>
#include <latch>
#include <memory>
#include <vector>

namespace {

// One organizer with an active and an inactive exam, a ticket, and a group student.
struct TSeed
{
    // Row IDs filled in by SetUp from the inserts; zero until then.
    qint64 Client = 0;
    qint64 Exam = 0;
    qint64 InactiveExam = 0;
    qint64 Group = 0;
    qint64 GroupStudent = 0;
    // The login and exam key contain quotes, a backslash, the SQL wildcards % and _, and non-ASCII
    // letters, so a lookup that finds them shows the texts are compared literally and not spliced
    // into the statement.
    QString Login = QStringLiteral("org'\"\\%_ Əli");
    QString ExKey = QStringLiteral("Pa%'\\ş_1");
    // Ticket is a ticket code of the active exam; WorkNumber is the group student's Identity, used
    // for group applications.
    QString Ticket = QStringLiteral("TICKET01");
    QString WorkNumber = QStringLiteral("WORK0001");
};

// Each test gets a seeded deployment and a station module; fSecrets keeps the secret of every
// application made here, because the server stores only its SHA-256 hash and every later call must
// present the secret itself.
class DataModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Checked before anything else, because every step after it needs the server.
        REQUIRE_DATABASE_SERVER();
        fDeployment = std::make_unique<TTestDeployment>();
        TTestDeployment& db = *fDeployment;
        // The client is inserted first because its ID is the CID of every exam, ticket and group
        // that follows.
        fSeed.Client = db.Insert("insert into QZ_Clients (Login) values (?)", {fSeed.Login});
        fSeed.Exam = db.Insert("insert into QZ_Exams (CID, Exam, Duration, ExKey, Active) "
                               "values (?, 'Physics', 3600, ?, 'Y')",
                               {fSeed.Client, fSeed.ExKey});
        // Active 'N' makes this exam one that searches, ticket checks and exam lists must never
        // find, even though its key is known.
        fSeed.InactiveExam = db.Insert("insert into QZ_Exams (CID, Exam, Duration, ExKey, Active) "
                                       "values (?, 'Old', 60, ?, 'N')",
                                       {fSeed.Client, QStringLiteral("OLDKEY12")});
        // Exec rather than Insert, as no test needs the ticket's row ID.
        db.Exec("insert into QZ_Tickets (CID, EID, Code) values (?, ?, ?)",
                {fSeed.Client, fSeed.Exam, fSeed.Ticket});
        fSeed.Group =
            db.Insert("insert into QZ_Groups (CID, Name) values (?, 'G1')", {fSeed.Client});
        // This student belongs to group G1 and is found by the work number, not by a ticket.
        fSeed.GroupStudent = db.Insert(
            "insert into QZ_Students (GID, Identity, Initials) values (?, ?, 'Group Student')",
            {fSeed.Group, fSeed.WorkNumber});
        // The module under test runs with the station's account, so its rights are the station's.
        fModule = NewModule(db.StationSettings());
    }

    std::unique_ptr<TDataModuleMain> NewModule(const TDatabaseSettings& settings)
    {
        // The settings are captured by value, so the source returns the same copy on each call;
        // the module reads its settings through this source rather than holding them.
        return std::make_unique<TDataModuleMain>([settings] { return settings; },
                                                 fDeployment->Database());
    }

    // A ticket application, as the station sends it; the station keeps the secret.
    qint64 Apply(const QString& initials, qint64* student = nullptr)
    {
        // Apply fails the test unless the module answers 'a' with taken set, which is what a new
        // application returns. It returns the examiner row ID and, when asked, the student row ID.
        qint64 sid = 0, seid = 0;
        bool taken = false;
        // Each application gets a fresh secret; reusing one across applications would hide the
        // per-application hash check.
        const QString secret = ApplicationSecret::New();
        EXPECT_EQ(fModule->InsertStudentAndExaminer(initials, "(+994)-50-123-45-67", fSeed.Ticket,
                                                    fSeed.Client, fSeed.Exam, secret, sid, seid,
                                                    taken),
                  u'a');
        EXPECT_TRUE(taken);
        // Stored by examiner ID so Secret() can hand the same secret to later polls, starts and
        // finishes.
        fSecrets[seid] = secret;
        if (student)
            *student = sid;
        return seid;
    }
    // An examiner not applied through this fixture yields an empty QString, QHash::value's
    // default.
    QString Secret(qint64 examiner) const { return fSecrets.value(examiner); }

    void OrganizerAccepts(qint64 examiner)
    {
        // Done through the deployment's own connection because the station's account is refused
        // this update, as AcceptanceNeedsTheOrganizer checks.
        fDeployment->Exec("update QZ_Examiners set Accepted = 1 where ID = ?", {examiner});
    }

    // Accepted by the organizer, polled and started by the station: a running exam.
    void StartRun(qint64 examiner)
    {
        // The order is required: a poll only answers 'w' after acceptance, and a start before
        // acceptance stays at 'a' instead of giving 'p'.
        OrganizerAccepts(examiner);
        ASSERT_EQ(fModule->PollApplication(examiner, Secret(examiner)), u'w');
        ASSERT_EQ(fModule->StartApplication(examiner, Secret(examiner)).State, u'p');
    }

    std::unique_ptr<TDataModuleMain> Organizer()
    {
        // A separate module on the organizer's account, used for lookups the station is denied,
        // such as ExistsGroupStudent.
        return NewModule(fDeployment->OrganizerSettings());
    }

    // Members are destroyed in reverse order, so fModule goes before fDeployment and the module
    // never outlives the database it uses.
    std::unique_ptr<TTestDeployment> fDeployment;
    TSeed fSeed;
    std::unique_ptr<TDataModuleMain> fModule;
    // Maps examiner ID to the plain secret of that application.
    QHash<qint64, QString> fSecrets;
};

// Every way of failing to connect must surface as the same EConnectError message, whether the
// settings are bad or the settings source itself throws.
TEST_F(DataModuleTest, ConnectFailuresAllReadUnableToConnect)
{
    // Three copies of the working settings, each spoiled in one field: port, password and
    // provider.
    TDatabaseSettings down = fDeployment->StationSettings();
    down.Port = 1; // nothing listens there
    TDatabaseSettings wrongPassword = fDeployment->StationSettings();
    wrongPassword.Password += "x";
    TDatabaseSettings unknownProvider = fDeployment->StationSettings();
    unknownProvider.Provider = "Oracle";
    // The last source throws from inside the source itself, so a failure before any connection
    // attempt must also read as a connect error.
    std::vector<TDatabaseSettingsSource> sources = {
        [down] { return down; },
        [wrongPassword] { return wrongPassword; },
        [unknownProvider] { return unknownProvider; },
        []() -> TDatabaseSettings { throw EPollarisError("Item not found"); },
    };
    // A vault with every key but the port.
    TQVCryptorEngine vault("key");
    // The vault is filled from the working station settings, leaving out only SQL_Port, so its
    // source fails just for that missing key.
    const TDatabaseSettings station = fDeployment->StationSettings();
    const std::pair<const char*, QString> keys[] = {
        {"SQL_Provider", station.Provider}, {"SQL_Server", station.Server},
        {"SQL_UserName", station.UserName}, {"SQL_Password", station.Password},
        {"SQL_Database", station.Database}, {"TLS_CA_File", station.CaFile}};
    for (const auto& [key, value] : keys) {
        auto param = std::make_unique<TQVCryptorParam>(cptString);
        param->SetStringParam(value);
        vault.Params().Add(key, std::move(param));
    }
    // Five failing sources in all: three bad settings, one throwing source and the incomplete
    // vault.
    sources.push_back(DatabaseSettingsSource(vault));
    // Each module is built anew, so no connection left over from one source can hide the failure
    // of the next.
    for (const TDatabaseSettingsSource& source : sources) {
        TDataModuleMain module(source, fDeployment->Database());
        try {
            // The search must throw rather than return false, so a refused connection is never
            // read as "exam not found".
            module.Search_Exam_For_Client_And_Exkey(fSeed.Login, fSeed.ExKey);
            FAIL() << "no error";
        } catch (const EConnectError& error) {
            EXPECT_EQ(error.message(), "Unable to connect to the server!");
        }
        EXPECT_FALSE(module.Connected());
        // Later calls keep throwing EConnectError, even with an empty secret, instead of returning
        // a null state as an unknown application would.
        EXPECT_THROW(module.PollApplication(1, QString()), EConnectError);
        EXPECT_THROW(module.GetVersionFromBase(), EConnectError);
    }
    // With the port added the same vault connects.
    auto port = std::make_unique<TQVCryptorParam>(cptUInt16);
    // The port key is stored as a 16-bit unsigned value, matching the cptUInt16 type it was
    // created with.
    port->SetUInt16Param(station.Port);
    vault.Params().Add("SQL_Port", std::move(port));
    TDataModuleMain fromVault(DatabaseSettingsSource(vault), fDeployment->Database());
    // Once SQL_Port exists, the same vault connects and the seeded exam is found.
    EXPECT_TRUE(fromVault.Search_Exam_For_Client_And_Exkey(fSeed.Login, fSeed.ExKey));
}

// Search must match login and exam key exactly, only for an active exam, and close the connection
// afterwards.
TEST_F(DataModuleTest, SearchMatchesActiveExamAndExactTexts)
{
    struct TCase
    {
        QString Login, ExKey;
        // Found is the expected search result for this login and key.
        bool Found;
    } cases[] = {
        {fSeed.Login, fSeed.ExKey, true},
        {fSeed.Login.toUpper(), fSeed.ExKey, false}, // no case folding
        {"org%", fSeed.ExKey, false},                // "%" is no wildcard
        {fSeed.Login, "Pa%", false},
        {fSeed.Login, "OLDKEY12", false}, // the inactive exam
        {"' or '1'='1", "' or '1'='1", false},
    };
    // The failing pair is printed with a failed expectation, so the case that broke is named.
    for (const TCase& c : cases) {
        EXPECT_EQ(fModule->Search_Exam_For_Client_And_Exkey(c.Login, c.ExKey), c.Found)
            << c.Login.toStdString() << " / " << c.ExKey.toStdString();
        EXPECT_FALSE(fModule->Connected()); // closed after every search
    }
}

// ExamList returns the joined exam and client row for the searched login and key.
TEST_F(DataModuleTest, ExamListHoldsTheSearchedExam)
{
    const QList<QSqlRecord> list = fModule->ExamList(fSeed.Login, fSeed.ExKey);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].value("ID").toLongLong(), fSeed.Exam);
    EXPECT_EQ(list[0].value("CID").toLongLong(), fSeed.Client);
    EXPECT_EQ(list[0].value("Login").toString(), fSeed.Login);
    EXPECT_EQ(list[0].value("Exam").toString(), "Physics");
    // The exam was seeded with Duration 3600 and the list reports 60, so the stored seconds come
    // back as minutes: 3600 / 60 = 60.
    EXPECT_EQ(list[0].value("Duration").toInt(), 60); // minutes
    // AutoResult was not set by the seed insert, so 'N' is the value the schema gives a new exam.
    EXPECT_EQ(list[0].value("AutoResult").toString(), "N");
    EXPECT_FALSE(fModule->Connected());
    // The inactive exam's key yields an empty list rather than its row.
    EXPECT_TRUE(fModule->ExamList(fSeed.Login, "OLDKEY12").isEmpty());
}

// GetVersionFromBase reads the highest version in QZ_Pollaris_versions.
TEST_F(DataModuleTest, VersionFromBase)
{
    // With no version rows the answer is 0.
    EXPECT_EQ(fModule->GetVersionFromBase(), 0u);
    EXPECT_TRUE(fModule->Connected()); // stays open
    // Of the two rows the larger, 4294967295, is expected; it is the top of the unsigned 32-bit
    // range, so the value must come back without truncation.
    fDeployment->Exec("insert into QZ_Pollaris_versions (version) values (65537), (4294967295)");
    EXPECT_EQ(fModule->GetVersionFromBase(), 4294967295u);
}

// The ticket and identity checks are exact, bound to the client, and for tickets bound to an
// active exam.
TEST_F(DataModuleTest, CodeChecks)
{
    EXPECT_TRUE(fModule->GetIsExistsValidTicket(fSeed.Ticket, fSeed.Exam, fSeed.Client));
    // A lower-cased code is refused: no case folding.
    EXPECT_FALSE(fModule->GetIsExistsValidTicket(fSeed.Ticket.toLower(), fSeed.Exam, fSeed.Client));
    // The same code under the inactive exam is refused.
    EXPECT_FALSE(fModule->GetIsExistsValidTicket(fSeed.Ticket, fSeed.InactiveExam, fSeed.Client));
    // Client + 1 is a client the seed never made, so the ticket does not belong to it.
    EXPECT_FALSE(fModule->GetIsExistsValidTicket(fSeed.Ticket, fSeed.Exam, fSeed.Client + 1));
    EXPECT_TRUE(fModule->GetIsExistsValidIdentity(fSeed.WorkNumber, fSeed.Client));
    // A ticket code is not a group work number, so the identity check refuses it.
    EXPECT_FALSE(fModule->GetIsExistsValidIdentity(fSeed.Ticket, fSeed.Client));
    EXPECT_FALSE(fModule->GetIsExistsValidIdentity(fSeed.WorkNumber, fSeed.Client + 1));

    // A schema without the functions: a server error, not a refused number. The examinee is
    // told the server failed; the server's own words are the cause, for the log.
    TDataModuleMain wrongSchema([s = fDeployment->StationSettings()] { return s; }, "mysql");
    // A check that returns instead of throwing fails the test; the thrown error must carry the
    // fixed message together with a non-empty cause from the server.
    const auto expectServerFailure = [](const auto& check) {
        try {
            check();
            ADD_FAILURE() << "a failed check counted as an answer";
        } catch (const EConnectError& error) {
            EXPECT_EQ(error.message(), "Unable to connect to the server!");
            EXPECT_FALSE(error.cause().isEmpty());
        }
    };
    expectServerFailure(
        [&] { wrongSchema.GetIsExistsValidTicket(fSeed.Ticket, fSeed.Exam, fSeed.Client); });
    expectServerFailure(
        [&] { wrongSchema.GetIsExistsValidIdentity(fSeed.WorkNumber, fSeed.Client); });
    // Any name the server allows is taken, quoted, and cannot change the statement.
    for (const QString schema : {"pollaris-db", "x`; drop table QZ_Students; --"}) {
        TDataModuleMain quoted([s = fDeployment->StationSettings()] { return s; }, schema);
        // Neither schema exists, so the check raises a connect error instead of running anything.
        EXPECT_THROW(quoted.GetIsExistsValidTicket(fSeed.Ticket, fSeed.Exam, fSeed.Client),
                     EConnectError);
    }
    // Students remain, so the drop inside the second schema name never ran.
    EXPECT_GT(fDeployment->Value("select count(*) from QZ_Students").toLongLong(), 0);
    // An empty schema name is refused when the module is built, before any connection is tried.
    EXPECT_THROW(TDataModuleMain([] { return TDatabaseSettings(); }, ""), EDatabaseError);
    // Identifiers are wrapped in backticks, and an embedded backtick is doubled: a`b becomes
    // `a``b`.
    EXPECT_EQ(QuoteSqlIdentifier("pollaris-db"), "`pollaris-db`");
    EXPECT_EQ(QuoteSqlIdentifier("a`b"), "`a``b`");
}

// A ticket application answers with a state letter and is idempotent for the same examinee.
TEST_F(DataModuleTest, TicketApplicationStates)
{
    // Quote, backslash, percent and non-ASCII letters in the initials must be stored and matched
    // as written.
    const QString initials = "O'Brien \\ Ünal 100%";
    qint64 sid = 0;
    const qint64 seid = Apply(initials, &sid);
    EXPECT_GT(seid, 0);
    // The phone number passed to the application is stored on the new student row unchanged.
    EXPECT_EQ(fDeployment->Value("select Tel from QZ_Students where ID = ?", {sid}).toString(),
              "(+994)-50-123-45-67");
    // Only the secret's fingerprint is stored.
    EXPECT_EQ(fDeployment
                  ->Value("select SecretHash = sha2(?, 256) from QZ_Examiners where ID = ?",
                          {Secret(seid), seid})
                  .toInt(),
              1);

    // taken starts true so that the false read afterwards proves the call set it.
    qint64 sid2 = 0, seid2 = 0;
    bool taken = true;
    const QString other = ApplicationSecret::New();
    // The same examinee again gets the stored application back, with its own secret.
    EXPECT_EQ(fModule->InsertStudentAndExaminer(initials, "", fSeed.Ticket, fSeed.Client,
                                                fSeed.Exam, other, sid2, seid2, taken),
              u'a');
    EXPECT_EQ(sid2, sid);
    EXPECT_EQ(seid2, seid);
    EXPECT_FALSE(taken);
    // The repeated application's new secret did not replace the stored hash: polling with it gives
    // a null state, while the first secret still works.
    EXPECT_TRUE(fModule->PollApplication(seid, other).isNull());
    EXPECT_EQ(fModule->PollApplication(seid, Secret(seid)), u'a');
    // Other initials with the same ticket are refused as such; so is an unknown ticket.
    EXPECT_EQ(fModule->InsertStudentAndExaminer("Someone Else", "", fSeed.Ticket, fSeed.Client,
                                                fSeed.Exam, other, sid2, seid2, taken),
              u't');
    EXPECT_EQ(fModule->InsertStudentAndExaminer("X", "", "NOTICKET", fSeed.Client, fSeed.Exam,
                                                other, sid2, seid2, taken),
              u'n');
    // A finished exam is reported as such.
    fDeployment->Exec("update QZ_Examiners set Accepted = 1, State = 'f' where ID = ?", {seid});
    EXPECT_EQ(fModule->InsertStudentAndExaminer(initials, "", fSeed.Ticket, fSeed.Client,
                                                fSeed.Exam, other, sid2, seid2, taken),
              u'f');
}

// Many stations apply to one exam at the same moment, each on its own connection: every
// application is taken (none deadlocks another and comes back as 'x'), and of examinees with the
// same initials and other tickets exactly one is.
TEST_F(DataModuleTest, ApplicationsAtTheSameMomentAreAllAnswered)
{
    // 8 stations each make 6 applications: 5 under their own initials and a last one under shared
    // initials.
    constexpr int Stations = 8;
    constexpr int Rounds = 5;
    // 48 tickets, C0000000 to C0000047: seven-digit, zero-padded numbers so that each station and
    // round gets its own code.
    for (int n = 0; n < Stations * (Rounds + 1); ++n)
        fDeployment->Exec("insert into QZ_Tickets (CID, EID, Code) values (?, ?, ?)",
                          {fSeed.Client, fSeed.Exam, QString("C%1").arg(n, 7, 10, QChar('0'))});
    const TDatabaseSettings settings = fDeployment->StationSettings();
    // Each thread writes only its own string, and the main thread reads them only after wait(), so
    // no lock is needed.
    std::vector<QString> states(Stations);
    // Every thread builds its module first and then waits here, so all stations start applying
    // together.
    std::latch ready(Stations);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < Stations; ++t) {
        threads.emplace_back(QThread::create([&, t] {
            // Each thread builds its own module and so uses its own connection.
            TDataModuleMain module([settings] { return settings; }, fDeployment->Database());
            ready.arrive_and_wait();
            qint64 sid = 0, seid = 0;
            bool taken = false;
            for (int r = 0; r <= Rounds; ++r) {
                // The last round: everyone with the same initials.
                const QString initials = r < Rounds ? QString("S%1-%2").arg(t).arg(r) : "Twin";
                // Ticket number t * 6 + r: station 2, round 3 takes C0000015, so no two
                // applications share a ticket.
                const QString ticket = QString("C%1").arg(t * (Rounds + 1) + r, 7, 10, QChar('0'));
                states[std::size_t(t)] +=
                    module.InsertStudentAndExaminer(initials, "", ticket, fSeed.Client, fSeed.Exam,
                                                    ApplicationSecret::New(), sid, seid, taken);
                // Closing after each round sends the next application through the pool, as a
                // station's would.
                module.Close();
            }
            // Drops this thread's pooled connections before the thread ends.
            TConnectionPool::Instance().Clear();
        }));
    }
    for (auto& thread : threads)
        thread->start();
    int twins = 0;
    for (int t = 0; t < Stations; ++t) {
        // A thread that does not finish within 60 seconds fails the test rather than hanging it.
        ASSERT_TRUE(threads[std::size_t(t)]->wait(60000));
        const QString& got = states[std::size_t(t)];
        ASSERT_EQ(got.size(), Rounds + 1);
        // The first five rounds must all be 'a', with no 'x' from a deadlock.
        EXPECT_EQ(got.left(Rounds).toStdString(), std::string(Rounds, 'a')) << "station " << t;
        // In the twin round each station is answered 'a' or 'd', the latter for initials already
        // enrolled.
        EXPECT_TRUE(got.back() == u'a' || got.back() == u'd') << got.toStdString();
        twins += got.back() == u'a';
    }
    // Exactly one of the eight "Twin" applications is taken.
    EXPECT_EQ(twins, 1);
}

// A group application is keyed by work number and reuses the group student's row.
TEST_F(DataModuleTest, GroupApplicationStates)
{
    qint64 sid = 0, seid = 0;
    bool taken = false;
    const QString secret = ApplicationSecret::New();
    // A new group application is taken and points at the seeded group student rather than creating
    // a student.
    EXPECT_EQ(fModule->InsertOrUpdateGroupExaminer(fSeed.Client, fSeed.Exam, fSeed.WorkNumber,
                                                   secret, sid, seid, taken),
              u'a');
    EXPECT_TRUE(taken);
    EXPECT_EQ(sid, fSeed.GroupStudent);
    qint64 sid2 = 0, seid2 = 0;
    // Applying again with another secret returns the stored application, with taken false.
    EXPECT_EQ(fModule->InsertOrUpdateGroupExaminer(fSeed.Client, fSeed.Exam, fSeed.WorkNumber,
                                                   ApplicationSecret::New(), sid2, seid2, taken),
              u'a');
    EXPECT_EQ(seid2, seid);
    EXPECT_FALSE(taken);
    // A work number outside the group is refused with 'n'.
    EXPECT_EQ(fModule->InsertOrUpdateGroupExaminer(fSeed.Client, fSeed.Exam, "UNKNOWN1", secret,
                                                   sid2, seid2, taken),
              u'n');
    // Work numbers are the organizer's to look up; the station's account cannot read them.
    auto organizer = Organizer();
    EXPECT_EQ(organizer->ExistsGroupStudent(fSeed.Client, fSeed.WorkNumber), fSeed.GroupStudent);
    // The work-number lookup is exact, so the lower-cased number finds no student and returns 0.
    EXPECT_EQ(organizer->ExistsGroupStudent(fSeed.Client, fSeed.WorkNumber.toLower()), 0);
    // The station's account is denied the lookup outright, raising EDatabaseError rather than
    // returning 0.
    EXPECT_THROW(fModule->ExistsGroupStudent(fSeed.Client, fSeed.WorkNumber), EDatabaseError);
    EXPECT_EQ(organizer->ExistsGroupStudentAsExaminer(sid, fSeed.Client, fSeed.Exam), seid);
    EXPECT_EQ(fModule->PollApplication(seid, secret), u'a');
    // An examiner ID with no application yields a null state, the same as a wrong secret.
    EXPECT_TRUE(fModule->PollApplication(seid + 1000, secret).isNull());
}

// Only the organizer's acceptance moves an application from 'a' to 'w'.
TEST_F(DataModuleTest, AcceptanceNeedsTheOrganizer)
{
    const qint64 seid = Apply("Waiting One");
    EXPECT_EQ(fModule->PollApplication(seid, Secret(seid)), u'a');
    // No skipping ahead before the acceptance.
    EXPECT_EQ(fModule->StartApplication(seid, Secret(seid)).State, u'a');
    EXPECT_FALSE(fModule->FinishApplication(seid, Secret(seid), "answers"));
    // The station's account cannot accept itself.
    ASSERT_TRUE(fModule->Connect());
    QSqlQuery self(fModule->Connection());
    EXPECT_FALSE(
        self.exec(QString("update QZ_Examiners set Accepted = 1 where ID = %1").arg(seid)));
    // The query is released before Close so that it no longer holds the connection.
    self = QSqlQuery();
    fModule->Close();

    OrganizerAccepts(seid);
    // Polling twice gives 'w' both times, so a poll reads the state without moving it on.
    EXPECT_EQ(fModule->PollApplication(seid, Secret(seid)), u'w');
    EXPECT_EQ(fModule->PollApplication(seid, Secret(seid)), u'w');
}

// An application the organizer deleted reads as null for polls and starts, not as an error.
TEST_F(DataModuleTest, DeclinedApplicationIsGone)
{
    const qint64 seid = Apply("Declined One");
    fDeployment->Exec("delete from QZ_Examiners where ID = ?", {seid});
    EXPECT_TRUE(fModule->PollApplication(seid, Secret(seid)).isNull());
    EXPECT_TRUE(fModule->StartApplication(seid, Secret(seid)).State.isNull());
}

// Withdrawing deletes a ticket student together with the application, but keeps a group student.
TEST_F(DataModuleTest, WithdrawDeletesTicketStudentButKeepsGroupStudent)
{
    qint64 sid = 0;
    const qint64 seid = Apply("Withdrawing", &sid);
    EXPECT_TRUE(fModule->WithdrawApplication(seid, Secret(seid)));
    EXPECT_TRUE(fModule->PollApplication(seid, Secret(seid)).isNull());
    // The ticket student row is gone along with the application.
    EXPECT_EQ(fDeployment->Value("select count(*) from QZ_Students where ID = ?", {sid}).toInt(),
              0);
    EXPECT_FALSE(fModule->WithdrawApplication(seid, Secret(seid))); // once

    qint64 gsid = 0, gseid = 0;
    bool taken = false;
    const QString secret = ApplicationSecret::New();
    // The group application's answer is not checked; withdrawing it is what this part tests.
    fModule->InsertOrUpdateGroupExaminer(fSeed.Client, fSeed.Exam, fSeed.WorkNumber, secret, gsid,
                                         gseid, taken);
    EXPECT_TRUE(fModule->WithdrawApplication(gseid, secret));
    EXPECT_TRUE(fModule->PollApplication(gseid, secret).isNull());
    // The group student still exists under the organizer's lookup after the withdrawal.
    EXPECT_EQ(Organizer()->ExistsGroupStudent(fSeed.Client, fSeed.WorkNumber), gsid);
}

// The start time is kept by the server, and a resumed start reports the time elapsed since then.
TEST_F(DataModuleTest, ExamStartAndFinish)
{
    const qint64 seid = Apply("Runner");
    StartRun(seid);
    // The start is the server's; a resumed run keeps it and counts from it.
    fDeployment->Exec("update QZ_Examiners set StartDateTime = now(3) - interval 90 second "
                      "where ID = ?",
                      {seid});
    const TDataModuleMain::TStart resumed = fModule->StartApplication(seid, Secret(seid));
    EXPECT_EQ(resumed.State, u'p');
    EXPECT_EQ(resumed.Initials, "Runner");
    // The range 90 to 95 allows for the time the test itself takes.
    EXPECT_GE(resumed.ElapsedSeconds, 90);
    EXPECT_LE(resumed.ElapsedSeconds, 95);

    // The length 18 is given explicitly so the embedded zero byte is kept; the bytes include a
    // quote and a backslash that must be stored as binary, unchanged.
    const QByteArray answers("\x78\x01packed\0answers'\\", 18);
    EXPECT_TRUE(fModule->FinishApplication(seid, Secret(seid), answers));
    EXPECT_EQ(
        fDeployment->Value("select Answers from QZ_Examiners where ID = ?", {seid}).toByteArray(),
        answers);
    // After finishing, polls and starts both report 'f'.
    EXPECT_EQ(fModule->PollApplication(seid, Secret(seid)), u'f');
    EXPECT_EQ(fModule->StartApplication(seid, Secret(seid)).State, u'f');
    // The server stamped its own start and finish.
    EXPECT_EQ(fDeployment
                  ->Value("select ServerStartDateTime is not null and ServerFinishDateTime >= "
                          "ServerStartDateTime and FinishDateTime >= StartDateTime "
                          "from QZ_Examiners where ID = ?",
                          {seid})
                  .toInt(),
              1);

    // Empty answers store NULL.
    qint64 gsid = 0, gseid = 0;
    bool taken = false;
    const QString secret = ApplicationSecret::New();
    ASSERT_EQ(fModule->InsertOrUpdateGroupExaminer(fSeed.Client, fSeed.Exam, fSeed.WorkNumber,
                                                   secret, gsid, gseid, taken),
              u'a');
    // Recorded by hand because this application was not made through Apply.
    fSecrets[gseid] = secret;
    StartRun(gseid);
    // An empty QByteArray finishes the exam but stores NULL rather than an empty value.
    EXPECT_TRUE(fModule->FinishApplication(gseid, secret, QByteArray()));
    EXPECT_TRUE(
        fDeployment->Value("select Answers from QZ_Examiners where ID = ?", {gseid}).isNull());
}

// An annulment is only possible for a running exam, and only once.
TEST_F(DataModuleTest, Annul)
{
    const qint64 seid = Apply("Annulled");
    OrganizerAccepts(seid);
    // Accepted but not yet started, so there is nothing to annul.
    EXPECT_FALSE(fModule->AnnulateExaminerResult(seid, Secret(seid))); // not running yet
    StartRun(seid);
    EXPECT_TRUE(fModule->AnnulateExaminerResult(seid, Secret(seid)));
    // The concatenation gives State, Annulled and isnull(Answers) in one string: "f11" means
    // finished, annulled, and with no answers stored.
    EXPECT_EQ(fDeployment
                  ->Value("select concat(State, Annulled, isnull(Answers)) from QZ_Examiners "
                          "where ID = ?",
                          {seid})
                  .toString(),
              "f11");
    // A second annulment is refused, and finishing an annulled run is refused too.
    EXPECT_FALSE(fModule->AnnulateExaminerResult(seid, Secret(seid))); // once
    EXPECT_FALSE(fModule->FinishApplication(seid, Secret(seid), "late answers"));
}

// The heartbeat records only a running exam of its own application, with the server's time;
// counts are held to their range and the signals to 1024 characters; an annulment is told back.
TEST_F(DataModuleTest, HeartbeatOfARunningExam)
{
    // Each heartbeat is checked through the single row the server keeps for the examiner.
    const qint64 seid = Apply("Beating");
    // The row is read as counts, signal length and whether it was heard within 5 seconds, joined
    // by '|'; an empty string is expected while no heartbeat row exists.
    const auto row = [&] {
        return fDeployment
            ->Value("select concat_ws('|', AnsweredCount, FlaggedCount, char_length(Signals), "
                    "timestampdiff(second, HeardDateTime, now(3)) < 5) from QZ_Heartbeats "
                    "where ExaminerID = ?",
                    {seid})
            .toString();
    };
    // Before the start the heartbeat only reports 'a' and stores nothing.
    EXPECT_EQ(fModule->StationHeartbeat(seid, Secret(seid), 1, 0, {}), u'a'); // not running yet
    EXPECT_EQ(row(), "");
    StartRun(seid);
    EXPECT_EQ(fModule->StationHeartbeat(seid, Secret(seid), 12, 2, "focus lost 3 times"), u'p');
    // "focus lost 3 times" is 18 characters, so the row reads 12|2|18|1.
    EXPECT_EQ(row(), "12|2|18|1");
    // Out-of-range input is held to its range: -5 becomes 0, 1 << 30 (1073741824) becomes 100000,
    // and 2000 characters are cut to 1024.
    EXPECT_EQ(fModule->StationHeartbeat(seid, Secret(seid), -5, 1 << 30, QString(2000, u'x')),
              u'p');
    EXPECT_EQ(row(), "0|100000|1024|1");
    // A secret not its own changes nothing and learns nothing.
    EXPECT_TRUE(fModule->StationHeartbeat(seid, ApplicationSecret::New(), 40, 0, {}).isNull());
    EXPECT_EQ(row(), "0|100000|1024|1");
    ASSERT_TRUE(fModule->AnnulateExaminerResult(seid, Secret(seid)));
    // After the annulment the heartbeat answers 'x', and the counts sent with it are not stored.
    EXPECT_EQ(fModule->StationHeartbeat(seid, Secret(seid), 13, 0, {}), u'x');
    EXPECT_EQ(row(), "0|100000|1024|1");
}

// Statement failures raise EDatabaseError, close the connection, and roll back partial work.
TEST_F(DataModuleTest, StatementErrorsFollowTheFailureTable)
{
    const qint64 seid = Apply("Broken");
    // Removing a routine and renaming a column the module reads make the statements below fail on
    // the server.
    fDeployment->Exec("drop procedure InsertOrUpdateGroupExaminer");
    fDeployment->Exec("alter table QZ_Students rename column Initials to Name");

    // A routine's own failure raises the server's message and still closes the connection.
    OrganizerAccepts(seid);
    ASSERT_EQ(fModule->PollApplication(seid, Secret(seid)), u'w');
    // The start fails on the renamed column, and the connection is closed even so.
    EXPECT_THROW(fModule->StartApplication(seid, Secret(seid)), EDatabaseError);
    EXPECT_FALSE(fModule->Connected());
    // A missing routine raises.
    qint64 sid = 0, eid = 0;
    bool taken = false;
    EXPECT_THROW(fModule->InsertOrUpdateGroupExaminer(fSeed.Client, fSeed.Exam, fSeed.WorkNumber,
                                                      Secret(seid), sid, eid, taken),
                 EDatabaseError);
    // The withdrawal rolls back and raises.
    fDeployment->Exec("update QZ_Examiners set State = 'a' where ID = ?", {seid});
    // With the students table renamed, the delete after the examiner delete fails.
    fDeployment->Exec("alter table QZ_Students rename to QZ_Students_Gone");
    EXPECT_THROW(fModule->WithdrawApplication(seid, Secret(seid)), EDatabaseError);
    // One row means the examiner delete was undone when the later delete failed.
    EXPECT_EQ(fDeployment->Value("select count(*) from QZ_Examiners where ID = ?", {seid}).toInt(),
              1); // the first delete was rolled back
}

// Installing over a deployment missing the newer columns adds them back, and the module works on
// the result.
TEST_F(DataModuleTest, UpdatingAnOlderDeploymentAddsTheNewColumns)
{
    // Dropping these columns imitates an older deployment before InstallDatabase runs on it.
    fDeployment->Exec("alter table QZ_Exams drop column ProjectHash");
    fDeployment->Exec("alter table QZ_Examiners drop column ServerStartDateTime, "
                      "drop column ServerFinishDateTime, drop column StartFixed, "
                      "drop column SecretHash");
    InstallDatabase(AdminSettings(), fDeployment->Database(), fDeployment->Accounts());
    const qint64 seid = Apply("After the update");
    StartRun(seid);
    // No project hash has been set, so both the station's and the organizer's reads return an
    // empty string.
    EXPECT_EQ(fModule->ApplicationProjectHash(seid, Secret(seid)), QString());
    EXPECT_EQ(Organizer()->GetExamProjectHash(fSeed.Exam), QString());
}

// A deployment from before the enrollment keys, with the duplicates a cluster could make then: a
// second application with the ticket under other initials, and the same initials with another
// ticket. The update keys the oldest of each, keeps the others as they are and names them.
TEST_F(DataModuleTest, UpdatingAnOlderDeploymentEnrollsItsApplications)
{
    // The first application is made while enrollment keys exist; the two duplicates are inserted
    // after the keys are removed.
    TTestDeployment& db = *fDeployment;
    const qint64 first = Apply("First");
    db.Exec("insert into QZ_Tickets (CID, EID, Code) values (?, ?, 'TICKET02')", {fSeed.Client,
                                                                                  fSeed.Exam});
    // The trigger is dropped with the table so that the inserts below are not checked against
    // enrollments.
    db.Exec("drop trigger QZ_Examiners_Enrollment");
    db.Exec("drop table QZ_Enrollments");
    const auto application = [&](const QString& ticket, const QString& initials) {
        const qint64 student =
            db.Insert("insert into QZ_Students (GID, Identity, Initials) values (0, ?, ?)",
                      {ticket, initials});
        // Inserted directly, bypassing the module, as an older deployment could hold such rows.
        return db.Insert("insert into QZ_Examiners (SID, CID, EID, State) values (?, ?, ?, 'a')",
                         {student, fSeed.Client, fSeed.Exam});
    };
    // Holds the seeded ticket under other initials.
    const qint64 sameTicket = application(fSeed.Ticket, "Second");
    // Holds the same initials as the first application under another ticket.
    const qint64 sameInitials = application("TICKET02", "First");

    // A single warning names the two duplicates, in the order sameTicket,sameInitials.
    const QStringList warnings = InstallDatabase(AdminSettings(), db.Database(), db.Accounts());
    ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings.front().contains(QString("%1,%2").arg(sameTicket).arg(sameInitials)))
        << warnings.front().toStdString();
    // Only the first application is enrolled, and no examiner row is deleted.
    EXPECT_EQ(db.Value("select group_concat(ExaminerID) from QZ_Enrollments").toLongLong(), first);
    EXPECT_EQ(db.Value("select count(*) from QZ_Examiners").toInt(), 3);

    // The keys hold from now on: the ticket is First's, and so are the initials.
    qint64 sid = 0, seid = 0;
    bool taken = false;
    const QString secret = ApplicationSecret::New();
    // The enrolled application is returned for its own ticket and initials.
    EXPECT_EQ(fModule->InsertStudentAndExaminer("First", "", fSeed.Ticket, fSeed.Client,
                                                fSeed.Exam, secret, sid, seid, taken),
              u'a');
    EXPECT_EQ(seid, first);
    // Other initials on the enrolled ticket are answered 't'; the same initials on a new ticket
    // are answered 'd'.
    EXPECT_EQ(fModule->InsertStudentAndExaminer("Third", "", fSeed.Ticket, fSeed.Client,
                                                fSeed.Exam, secret, sid, seid, taken),
              u't');
    db.Exec("insert into QZ_Tickets (CID, EID, Code) values (?, ?, 'TICKET03')", {fSeed.Client,
                                                                                  fSeed.Exam});
    EXPECT_EQ(fModule->InsertStudentAndExaminer("First", "", "TICKET03", fSeed.Client, fSeed.Exam,
                                                secret, sid, seid, taken),
              u'd');
    // A declined application gives its keys back.
    db.Exec("delete from QZ_Examiners where ID = ?", {first});
    EXPECT_EQ(fModule->InsertStudentAndExaminer("Third", "", fSeed.Ticket, fSeed.Client,
                                                fSeed.Exam, secret, sid, seid, taken),
              u'a');
}

// Repeated polls reuse one pooled session instead of logging in again.
TEST_F(DataModuleTest, PollingReusesPooledConnections)
{
    const qint64 seid = Apply("Polling");
    // Closing returns the connection opened by Apply, and the first poll leaves one in the pool.
    fModule->Close();
    fModule->PollApplication(seid, Secret(seid)); // warm the pool
    // The server's own number of the station's session stays the same: no new login. (The
    // server's count of logins would also see the other tests running at the same time.)
    const auto session = [this] {
        EXPECT_TRUE(fModule->Connect());
        QSqlQuery id(fModule->Connection());
        const qint64 value =
            id.exec("select connection_id()") && id.next() ? id.value(0).toLongLong() : -1;
        // The query is released before Close so that the connection is free to return to the pool.
        id = QSqlQuery();
        fModule->Close();
        return value;
    };
    const qint64 before = session();
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(fModule->PollApplication(seid, Secret(seid)), u'a');
    // After 40 polls the station is still on the same server session.
    EXPECT_EQ(session(), before);
}

// Every thread has its own pool (the load driver runs a station on each), and the connections
// of one never replace those of another.
TEST_F(DataModuleTest, PoolsOfSeveralThreadsKeepTheirOwnConnections)
{
    // The main thread keeps its connection open while another thread uses a pool of its own.
    const qint64 seid = Apply("Threads");
    ASSERT_TRUE(fModule->Connect());
    const QString mine = fModule->Connection().connectionName();
    QString theirs;
    QChar theirState;
    const QString secret = Secret(seid);
    const TDatabaseSettings settings = fDeployment->StationSettings();
    // The other thread's module needs its own settings copy and secret; both are captured by
    // reference and outlive the thread, because wait() is called before they go out of scope.
    std::unique_ptr<QThread> other(QThread::create([&] {
        TDataModuleMain module([settings] { return settings; }, fDeployment->Database());
        module.Connect();
        theirs = module.Connection().connectionName();
        module.Close();
        // A poll after Close still works on the other thread.
        theirState = module.PollApplication(seid, secret);
        module.Close();
        // Clears the other thread's pool before it ends.
        TConnectionPool::Instance().Clear();
    }));
    other->start();
    ASSERT_TRUE(other->wait(30000));
    EXPECT_EQ(theirState, u'a');
    // Connection names differ between the threads.
    EXPECT_NE(theirs.toStdString(), mine.toStdString());
    // This thread's open connection still works.
    QSqlQuery alive(fModule->Connection());
    EXPECT_TRUE(alive.exec("select 1") && alive.next());
    alive = QSqlQuery();
    fModule->Close();
}

// A station that waits holds no session on the server: the connection of its poll goes back to
// the pool, is taken again by the statements that follow at once, and is logged out by the
// pool's timer once it was idle for the hold, while the station's event loop runs.
TEST_F(DataModuleTest, AWaitingStationHoldsNoSession)
{
    // Qt timers and event loops need an application object; argc and argv are static because
    // QCoreApplication requires them to stay valid for its lifetime.
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_server_data_module";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv); // kept for the program's life, as Qt's statics need
    }
    const qint64 seid = Apply("Waiting");
    fModule->Close();
    TConnectionPool& pool = TConnectionPool::Instance();
    // The pool starts empty, and its idle hold is cut to 300 ms so the test can see a logout.
    pool.Clear();
    pool.SetHoldIdle(std::chrono::milliseconds(300));
    // Counts the server's process-list rows with this session ID: 1 while the session is open, 0
    // after logout.
    const auto sessions = [this](qint64 id) {
        return fDeployment->Value("select count(*) from information_schema.PROCESSLIST where ID = ?",
                                  {id})
            .toInt();
    };
    qint64 session = 0;
    int heldAfterPoll = -1;
    QEventLoop loop;
    // Runs inside the loop, so the pool's timer can fire afterwards while the loop runs.
    QTimer::singleShot(0, &loop, [&] {
        EXPECT_EQ(fModule->PollApplication(seid, Secret(seid)), u'a');
        EXPECT_TRUE(fModule->Connect()); // the statement after it: the same session
        QSqlQuery id(fModule->Connection());
        session = id.exec("select connection_id()") && id.next() ? id.value(0).toLongLong() : 0;
        id = QSqlQuery();
        fModule->Close();
        // Read straight after Close: the session is still held, waiting out its idle time.
        heldAfterPoll = sessions(session);
    });
    // 1500 ms is five times the 300 ms hold, time enough for the timer to log the session out.
    QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    loop.exec();
    // The default hold is restored before any ASSERT can return early, so later tests keep the
    // normal hold.
    pool.SetHoldIdle(TConnectionPool::DefaultHoldIdle);

    ASSERT_NE(session, 0);
    EXPECT_EQ(heldAfterPoll, 1);
    // No idle connection is left in the pool, and the server has no such session.
    EXPECT_EQ(pool.IdleCount(), 0u);
    EXPECT_EQ(sessions(session), 0) << "the waiting station still holds its session";
    // The next poll logs in again.
    EXPECT_EQ(fModule->PollApplication(seid, Secret(seid)), u'a');
}

// A pooled connection whose session the server ended is replaced instead of raising an error.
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
    // Ends that session on the server while its connection sits idle in the pool.
    fDeployment->Exec(QString("kill %1").arg(serverThread));
    // Sleeping past CheckAfterIdle makes the pool test the connection before reusing it.
    QThread::msleep(TConnectionPool::CheckAfterIdle.count() + 100);
    EXPECT_EQ(fModule->PollApplication(seid, Secret(seid)), u'a'); // a new login, not an error
}

} // namespace
