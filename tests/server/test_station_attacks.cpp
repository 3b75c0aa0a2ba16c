// What an examinee can do with the station's credentials, which ship with every station: each
// attack below is tried as the station's database or FTP account against the real servers and
// must be refused, while the station's own road through its data module keeps working.

#include "AnswerReceipt.h"
#include "ApplicationSecret.h"
#include "DataModuleMain.h"
#include "ProjectHash.h"
#include "ExamSeal.h"
#include "ExamTree.h"
#include "ServerErrors.h"
#include "ServerTestEnv.h"
#include "TarvionCloud.h"
#include "ZlibCodec.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <memory>
#include <thread>

namespace {

const QString Ticket1 = QStringLiteral("TICKET01");
const QString Ticket2 = QStringLiteral("TICKET02");
const QString Ticket3 = QStringLiteral("TICKET03");
const QString Ticket4 = QStringLiteral("TICKET04");
const QString WorkNumber = QStringLiteral("WORK0001");

// One application as the station holds it.
struct TApplied
{
    qint64 Student = 0;
    qint64 Examiner = 0;
    QString Secret;
};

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
        for (const QString& ticket : {Ticket1, Ticket2, Ticket3, Ticket4})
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

        // The station's own road: one finished exam, one running, one admitted and one waiting
        // application.
        fFinished = Apply("Finished One", Ticket1);
        Accept(fFinished.Examiner);
        ASSERT_EQ(fStation->PollApplication(fFinished.Examiner, fFinished.Secret), u'w');
        ASSERT_EQ(fStation->StartApplication(fFinished.Examiner, fFinished.Secret).State, u'p');
        ASSERT_TRUE(fStation->FinishApplication(fFinished.Examiner, fFinished.Secret,
                                                "packed answers, 0 of 7"));

        fRunning = Apply("Running One", Ticket2);
        Accept(fRunning.Examiner);
        ASSERT_EQ(fStation->PollApplication(fRunning.Examiner, fRunning.Secret), u'w');
        const TDataModuleMain::TStart start =
            fStation->StartApplication(fRunning.Examiner, fRunning.Secret);
        EXPECT_EQ(start.State, u'p');
        EXPECT_EQ(start.Initials, "Running One");
        EXPECT_LE(start.ElapsedSeconds, 1);

        fAdmitted = Apply("Admitted One", Ticket3);
        Accept(fAdmitted.Examiner);
        ASSERT_EQ(fStation->PollApplication(fAdmitted.Examiner, fAdmitted.Secret), u'w');

        fWaiting = Apply("Waiting One", Ticket4);
        EXPECT_EQ(fStation->PollApplication(fWaiting.Examiner, fWaiting.Secret), u'a');

        // The exam is sealed (its file on the store is a test's own business).
        fSealKey = ExamSeal::NewKey();
        fAdvertKey = ExamSeal::NewKey();
        db.Exec("insert into QZ_ExamSeals (ExamID, SealKey, AdvertKey) values (?, ?, ?)",
                {fExam, ExamSeal::KeyText(fSealKey), ExamSeal::KeyText(fAdvertKey)});
    }

    TApplied Apply(const QString& initials, const QString& ticket, qint64 exam = 0)
    {
        if (exam == 0)
            exam = fExam;
        TApplied applied;
        applied.Secret = ApplicationSecret::New();
        bool taken = false;
        EXPECT_TRUE(fStation->GetIsExistsValidTicket(ticket, exam, fClient));
        EXPECT_EQ(fStation->InsertStudentAndExaminer(initials, "(+994)-50-000-00-00", ticket,
                                                     fClient, exam, applied.Secret,
                                                     applied.Student, applied.Examiner, taken),
                  u'a');
        EXPECT_TRUE(taken);
        return applied;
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
    QString Snapshot() { return fDeployment->Snapshot(); }

    static constexpr qint64 StationConnections = 6;
    std::unique_ptr<TTestDeployment> fDeployment;
    std::unique_ptr<TDataModuleMain> fStation;
    qint64 fClient = 0, fExam = 0, fInactiveExam = 0, fGroupStudent = 0;
    TApplied fFinished, fRunning, fAdmitted, fWaiting;
    QByteArray fSealKey, fAdvertKey;
};

// Every statement on a table, as the station's account: the account holds no table right.
TEST_F(StationAttackTest, TableStatementsAreRefused)
{
    struct TProbe
    {
        const char* Step;
        QString Statement;
    };
    const auto id = [](const char* text, qint64 value) { return QString(text).arg(value); };
    const TProbe probes[] = {
        {"read every exam password", "select ExKey from QZ_Exams"},
        {"read every examinee's initials", "select Initials from QZ_Students"},
        {"read every ticket and work number", "select Identity from QZ_Students"},
        {"read the tickets", "select Code from QZ_Tickets"},
        {"read the groups", "select ID from QZ_Groups"},
        {"read phone numbers", "select Tel from QZ_Students"},
        {"read every answer record", "select Answers from QZ_Examiners"},
        {"read the states", "select ID, State from QZ_Examiners"},
        {"read the organizers", "select Login from QZ_Clients"},
        {"read the station versions", "select version from QZ_Pollaris_versions"},
        {"finish every running exam", "update QZ_Examiners set State = 'f' where State = 'p'"},
        {"answers into another's running exam",
         id("update QZ_Examiners set State = 'f', Answers = 'forged' where ID = %1",
            fRunning.Examiner)},
        {"start a waiting exam 40 minutes back",
         id("update QZ_Examiners set State = 'p', StartDateTime = now() - interval 40 minute "
            "where ID = %1",
            fAdmitted.Examiner)},
        {"withdraw every waiting application", "delete from QZ_Examiners where State = 'a'"},
        {"empty every student and result (cascade)", "delete from QZ_Students"},
        {"delete a finished result",
         id("delete from QZ_Examiners where ID = %1", fFinished.Examiner)},
        {"rewrite a finished result",
         id("update QZ_Examiners set Answers = 'packed answers, 7 of 7' where ID = %1",
            fFinished.Examiner)},
        {"accept oneself",
         id("update QZ_Examiners set Accepted = 1 where ID = %1", fWaiting.Examiner)},
        {"replace an application's secret",
         id("update QZ_Examiners set SecretHash = sha2('x', 256) where ID = %1",
            fRunning.Examiner)},
        {"add a student", "insert into QZ_Students (GID, Identity, Initials) values (0, 'A', 'B')"},
        {"add a ticket",
         id("insert into QZ_Tickets (CID, EID, Code) values (1, %1, 'ZZZZZZZZ')", fExam)},
        {"reactivate an exam", id("update QZ_Exams set Active = 'Y' where ID = %1", fInactiveExam)},
        {"publish a station version",
         "insert into QZ_Pollaris_versions (version) values (99999999)"},
        {"change the station's own rights", "grant select on QZ_Tickets to current_user()"},
        {"replace a routine", "drop procedure AnnulateExaminerResult"},
        {"call an inner routine", id("select ApplicationSecretMatches(%1, '')", fRunning.Examiner)},
        {"call the watchdog", "call EndStalledStationSessions()"},
        {"read the answer keys", "select AnswerKeys from QZ_ExamKeys"},
        {"replace the answer keys", "update QZ_ExamKeys set AnswerKeys = '[]'"},
        {"show every exam's result", "update QZ_Exams set AutoResult = 'Y'"},
        {"lift a refusal of guessing", "delete from QZ_Guess_Limits"},
        {"erase the log of refusals", "delete from QZ_Guess_Refusals"},
        {"count a wrong number for someone else", id("call NoteWrongNumber(1, %1)", fExam)},
        {"read the keys of the sealed exams", "select SealKey, AdvertKey from QZ_ExamSeals"},
        {"plant a key of one's own",
         id("update QZ_ExamSeals set SealKey = repeat('0', 64) where ExamID = %1", fExam)},
    };
    TRawConnection attacker(fDeployment->StationSettings());
    ASSERT_TRUE(attacker.Open()) << attacker.Error().toStdString();
    const QString before = Snapshot();
    for (const TProbe& probe : probes) {
        EXPECT_NE(attacker.Run(probe.Statement), QString()) << probe.Step;
        EXPECT_EQ(Snapshot(), before) << probe.Step;
    }
}

// The station's routines on someone else's application, with its ID and without its secret:
// an empty or made-up secret, or another application's.
TEST_F(StationAttackTest, ApplicationActsNeedTheSecret)
{
    const QString before = Snapshot();
    const QString madeUp = ApplicationSecret::New();
    const QString wrongForm = fRunning.Secret.toUpper();
    for (const QString& secret : {QString(), madeUp, wrongForm, fWaiting.Secret}) {
        for (const TApplied* victim : {&fFinished, &fRunning, &fAdmitted}) {
            const qint64 id = victim->Examiner;
            EXPECT_TRUE(fStation->PollApplication(id, secret).isNull());
            const TDataModuleMain::TStart start = fStation->StartApplication(id, secret);
            EXPECT_TRUE(start.State.isNull());
            EXPECT_TRUE(start.Initials.isEmpty()); // no one else's initials
            EXPECT_FALSE(fStation->FinishApplication(id, secret, "forged answers"));
            EXPECT_FALSE(fStation->FinishApplication(id, secret, "packed answers, 0 of 7"));
            EXPECT_FALSE(fStation->AnnulateExaminerResult(id, secret));
            EXPECT_TRUE(fStation->ApplicationProjectHash(id, secret).isEmpty());
            EXPECT_TRUE(fStation->CommitAnswers(id, secret, ProjectHashText("forged")).isNull());
            const TDataModuleMain::TReceipt receipt = fStation->ApplicationReceipt(id, secret);
            EXPECT_TRUE(receipt.Fingerprint.isEmpty() && receipt.Finish.isEmpty());
        }
        if (secret != fWaiting.Secret) {
            EXPECT_FALSE(fStation->WithdrawApplication(fWaiting.Examiner, secret));
        }
        // Guessing sequential IDs finds nothing either.
        for (qint64 id = 1; id <= fWaiting.Examiner + 2; ++id)
            EXPECT_FALSE(fStation->AnnulateExaminerResult(id, secret)) << id;
    }
    EXPECT_EQ(Snapshot(), before);

    // Applying again with the same ticket and initials answers the state, not the secret: the
    // application keeps the one it was made with.
    qint64 sid = 0, seid = 0;
    bool taken = true;
    EXPECT_EQ(fStation->InsertStudentAndExaminer("Running One", "", Ticket2, fClient, fExam, madeUp,
                                                 sid, seid, taken),
              u'p');
    EXPECT_FALSE(taken);
    EXPECT_EQ(seid, fRunning.Examiner);
    EXPECT_TRUE(fStation->StartApplication(seid, madeUp).State.isNull());
    EXPECT_EQ(Snapshot(), before);

    // Malformed secrets, padded numbers and inactive exams make no application.
    for (const QString& bad : {QString(), QString("short"), wrongForm, madeUp + "0"})
        EXPECT_EQ(fStation->InsertStudentAndExaminer("Other", "", Ticket1, fClient, fExam, bad, sid,
                                                     seid, taken),
                  u'x');
    for (const QString& padded : {Ticket1 + " ", Ticket1 + "\n", " " + Ticket1}) {
        EXPECT_FALSE(fStation->GetIsExistsValidTicket(padded, fExam, fClient));
        EXPECT_EQ(fStation->InsertStudentAndExaminer("Other", "", padded, fClient, fExam, madeUp,
                                                     sid, seid, taken),
                  u'n');
    }
    EXPECT_FALSE(fStation->GetIsExistsValidIdentity(WorkNumber + " ", fClient));
    EXPECT_EQ(fStation->InsertOrUpdateGroupExaminer(fClient, fExam, WorkNumber + " ", madeUp, sid,
                                                    seid, taken),
              u'n');
    EXPECT_FALSE(fStation->GetIsExistsValidTicket(Ticket1, fInactiveExam, fClient));
    EXPECT_EQ(fStation->InsertStudentAndExaminer("Other", "", Ticket1, fClient, fInactiveExam,
                                                 madeUp, sid, seid, taken),
              u'n');
    EXPECT_EQ(fStation->InsertOrUpdateGroupExaminer(fClient, fInactiveExam, WorkNumber, madeUp, sid,
                                                    seid, taken),
              u'n');
    EXPECT_EQ(Snapshot(), before);

    // The exam list tells nothing without the exam password, and never the password itself.
    EXPECT_TRUE(fStation->ExamList("center", "KEY1234%").isEmpty());
    const QList<QSqlRecord> list = fStation->ExamList("center", "KEY12345");
    ASSERT_EQ(list.size(), 1); // the inactive exam is not listed
    EXPECT_FALSE(list.front().contains("ExKey"));
}

// The keys of a sealed exam: the advert pages' for an accepted application, the project's for a
// running one, each with its own secret only; never before the acceptance, after the finish or
// without the secret. Nothing of the tables changes.
TEST_F(StationAttackTest, SealKeysOnlyForTheOwnAcceptedAndRunningApplication)
{
    const QString before = Snapshot();
    const QString madeUp = ApplicationSecret::New();
    for (const TApplied* applied : {&fFinished, &fRunning, &fAdmitted, &fWaiting}) {
        SCOPED_TRACE(applied->Examiner);
        EXPECT_TRUE(fStation->ApplicationAdvertKey(applied->Examiner, madeUp).isEmpty());
        EXPECT_TRUE(fStation->ApplicationAdvertKey(applied->Examiner, QString()).isEmpty());
        EXPECT_TRUE(fStation->StartApplication(applied->Examiner, madeUp).SealKey.isEmpty());
    }
    // Before the acceptance and after the finish, with the application's own secret.
    EXPECT_TRUE(fStation->ApplicationAdvertKey(fWaiting.Examiner, fWaiting.Secret).isEmpty());
    EXPECT_TRUE(fStation->StartApplication(fWaiting.Examiner, fWaiting.Secret).SealKey.isEmpty());
    EXPECT_TRUE(fStation->ApplicationAdvertKey(fFinished.Examiner, fFinished.Secret).isEmpty());
    EXPECT_TRUE(fStation->StartApplication(fFinished.Examiner, fFinished.Secret).SealKey.isEmpty());
    // The road: the admitted one gets the adverts' key, the running one both, again on a resume.
    EXPECT_EQ(fStation->ApplicationAdvertKey(fAdmitted.Examiner, fAdmitted.Secret), fAdvertKey);
    EXPECT_EQ(fStation->ApplicationAdvertKey(fRunning.Examiner, fRunning.Secret), fAdvertKey);
    EXPECT_EQ(fStation->StartApplication(fRunning.Examiner, fRunning.Secret).SealKey, fSealKey);
    EXPECT_EQ(Snapshot(), before);
    // Annulled, the running one gets nothing any more.
    ASSERT_TRUE(fStation->AnnulateExaminerResult(fRunning.Examiner, fRunning.Secret));
    EXPECT_TRUE(fStation->ApplicationAdvertKey(fRunning.Examiner, fRunning.Secret).isEmpty());
    EXPECT_TRUE(fStation->StartApplication(fRunning.Examiner, fRunning.Secret).SealKey.isEmpty());
}

// The published exam as the station's FTP account downloads it: noise, no packed project in it,
// until the keys of the road open it.
TEST_F(StationAttackTest, PublishedExamIsNoiseToTheStationsFtpAccount)
{
    REQUIRE_FTP_SERVER();
    const QString base = "s" + QString::number(QRandomGenerator::global()->generate64(), 36);
    TExamTreeBase exam(false);
    exam.SetName(QStringLiteral("Physics: which way does the magnet turn?"));
    const QByteArray packed = exam.SaveToStreamZip();
    const QString file = QStringLiteral("%1_%2").arg(fClient).arg(fExam);
    PublishSealed(*fDeployment, fExam, FtpRoot() + "/" + base + "/QZ_EXAMS/" + file, packed);
    TCloudSettings settings = StationFtpSettings();
    settings.Path = base;
    TTarvionCloud station([settings] { return settings; });
    const QByteArray downloaded = station.DownloadStream("QZ_EXAMS", file)->buffer();
    QDir(FtpRoot() + "/" + base).removeRecursively();
    ASSERT_FALSE(downloaded.isEmpty()) << station.LastError().toStdString();

    EXPECT_FALSE(downloaded.contains(packed));
    for (const QByteArray& text : {exam.Name().toUtf8(), QByteArray(reinterpret_cast<const char*>(
                                                              exam.Name().utf16()),
                                                          exam.Name().size() * 2)})
        EXPECT_FALSE(downloaded.contains(text));
    // No zlib stream at any place of the file.
    for (qsizetype at = 0; at < downloaded.size(); ++at) {
        try {
            const QByteArray inflated = ZInflate(downloaded.mid(at), 1 << 20);
            ADD_FAILURE() << "a packed stream at " << at << " of " << inflated.size() << " bytes";
        } catch (const EPollarisError&) {
        }
    }
    TExamTreeBase read(false);
    EXPECT_THROW(read.LoadFromStreamZip(downloaded), EPollarisError);
    EXPECT_THROW(ExamSeal::Open(downloaded, ExamSeal::spProject, fAdvertKey), EPollarisError);
    // The keys of the road open it: the project inside is the published one, byte for byte.
    EXPECT_EQ(ExamSeal::Open(downloaded, ExamSeal::spProject,
                             fStation->StartApplication(fRunning.Examiner, fRunning.Secret).SealKey),
              packed);
}

TEST_F(StationAttackTest, StationRoadStillWorks)
{
    // With its own secret each act goes through: the exam list, a resumed run, the finish, a
    // retried upload, the annulment, the withdrawal.
    EXPECT_TRUE(fStation->Search_Exam_For_Client_And_Exkey("center", "KEY12345"));
    EXPECT_EQ(fStation->GetVersionFromBase(), 0u);
    EXPECT_EQ(fStation->ApplicationProjectHash(fRunning.Examiner, fRunning.Secret), QString());
    const TDataModuleMain::TStart resumed =
        fStation->StartApplication(fRunning.Examiner, fRunning.Secret);
    EXPECT_EQ(resumed.State, u'p');
    EXPECT_EQ(fDeployment
                  ->Value("select StartDateTime = ServerStartDateTime from QZ_Examiners "
                          "where ID = ?",
                          {fRunning.Examiner})
                  .toInt(),
              1); // the start is the server's, and stays
    EXPECT_TRUE(fStation->FinishApplication(fRunning.Examiner, fRunning.Secret, "packed"));
    EXPECT_EQ(fStation->PollApplication(fRunning.Examiner, fRunning.Secret), u'f');
    // A retried upload of the same answers goes through and changes nothing; others do not.
    const QString finished = Snapshot();
    EXPECT_TRUE(fStation->FinishApplication(fRunning.Examiner, fRunning.Secret, "packed"));
    EXPECT_FALSE(fStation->FinishApplication(fRunning.Examiner, fRunning.Secret, "other"));
    EXPECT_FALSE(fStation->AnnulateExaminerResult(fRunning.Examiner, fRunning.Secret));
    EXPECT_EQ(Snapshot(), finished);

    // Only a waiting application can be withdrawn; its ticket student goes with it.
    EXPECT_FALSE(fStation->WithdrawApplication(fAdmitted.Examiner, fAdmitted.Secret));
    EXPECT_TRUE(fStation->WithdrawApplication(fWaiting.Examiner, fWaiting.Secret));
    EXPECT_TRUE(fStation->PollApplication(fWaiting.Examiner, fWaiting.Secret).isNull());
    EXPECT_EQ(
        fDeployment->Value("select count(*) from QZ_Students where ID = ?", {fWaiting.Student})
            .toInt(),
        0);

    // A group student's road, with an interrupted station that applies again.
    const QString secret = ApplicationSecret::New();
    qint64 sid = 0, seid = 0;
    bool taken = false;
    EXPECT_TRUE(fStation->GetIsExistsValidIdentity(WorkNumber, fClient));
    ASSERT_EQ(
        fStation->InsertOrUpdateGroupExaminer(fClient, fExam, WorkNumber, secret, sid, seid, taken),
        u'a');
    EXPECT_TRUE(taken);
    Accept(seid);
    EXPECT_EQ(fStation->PollApplication(seid, secret), u'w');
    qint64 sid2 = 0, seid2 = 0;
    EXPECT_EQ(fStation->InsertOrUpdateGroupExaminer(fClient, fExam, WorkNumber,
                                                    ApplicationSecret::New(), sid2, seid2, taken),
              u'w');
    EXPECT_FALSE(taken);
    EXPECT_EQ(seid2, seid);
    const TDataModuleMain::TStart start = fStation->StartApplication(seid, secret);
    EXPECT_EQ(start.State, u'p');
    EXPECT_EQ(start.Initials, "Group One");
    EXPECT_TRUE(fStation->AnnulateExaminerResult(seid, secret));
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

// Time is the server's: an exam of one second with a grace of one second, so its deadline passes
// while the test waits a little.
class StationDeadlineTest : public StationAttackTest
{
protected:
    void SetUp() override
    {
        StationAttackTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        fQuickExam = fDeployment->Insert(
            "insert into QZ_Exams (CID, Exam, Duration, GraceSeconds, ExKey, Active) "
            "values (?, 'Quick', 1, 1, 'KEY12345', 'Y')",
            {fClient});
    }
    // A running application of the quick exam.
    TApplied StartQuick(const QString& initials, const QString& ticket)
    {
        fDeployment->Exec("insert into QZ_Tickets (CID, EID, Code) values (?, ?, ?)",
                          {fClient, fQuickExam, ticket});
        const TApplied applied = Apply(initials, ticket, fQuickExam);
        Accept(applied.Examiner);
        EXPECT_EQ(fStation->PollApplication(applied.Examiner, applied.Secret), u'w');
        EXPECT_EQ(fStation->StartApplication(applied.Examiner, applied.Secret).State, u'p');
        return applied;
    }
    // Waits until the server's clock is past the application's deadline.
    void PassDeadline(const TApplied& applied)
    {
        const qint64 wait = fDeployment
                                ->Value("select timestampdiff(microsecond, now(3), "
                                        "ApplicationDeadline(?))",
                                        {applied.Examiner})
                                .toLongLong();
        std::this_thread::sleep_for(std::chrono::microseconds(qMax<qint64>(wait, 0) + 50000));
    }
    QString Row(const TApplied& applied)
    {
        return fDeployment
            ->Value("select concat_ws('|', State, Late, md5(Answers), Commitment) from "
                    "QZ_Examiners where ID = ?",
                    {applied.Examiner})
            .toString();
    }

    qint64 fQuickExam = 0;
};

TEST_F(StationDeadlineTest, LateFinishIsStoredAndMarked)
{
    // The fixture's finish came in time.
    EXPECT_EQ(fDeployment->Value("select Late from QZ_Examiners where ID = ?", {fFinished.Examiner})
                  .toInt(),
              0);
    const TApplied late = StartQuick("Late One", "QUICK001");
    PassDeadline(late);
    EXPECT_TRUE(fStation->FinishApplication(late.Examiner, late.Secret, "late answers"));
    const QString md5 = QString::fromLatin1(
        QCryptographicHash::hash("late answers", QCryptographicHash::Md5).toHex());
    EXPECT_EQ(Row(late), "f|1|" + md5);
    // A retried upload after a lost reply keeps the first finish and its mark.
    const QString stored = Snapshot();
    EXPECT_TRUE(fStation->FinishApplication(late.Examiner, late.Secret, "late answers"));
    EXPECT_EQ(Snapshot(), stored);
}

TEST_F(StationDeadlineTest, OnlyACommitmentBeforeTheDeadlineCounts)
{
    const QByteArray answers = "answers packed at the finish";
    const QString hash = ProjectHashText(answers);
    const TApplied committed = StartQuick("Committed One", "QUICK001");
    const TApplied tooLate = StartQuick("Too Late", "QUICK002");
    const TApplied changed = StartQuick("Changed One", "QUICK003");

    EXPECT_EQ(fStation->CommitAnswers(committed.Examiner, committed.Secret, hash), u'+');
    EXPECT_EQ(fStation->CommitAnswers(changed.Examiner, changed.Secret, hash), u'+');
    const QVariant stamped = fDeployment->Value(
        "select CommitmentDateTime from QZ_Examiners where ID = ?", {committed.Examiner});
    // Without its secret, or with a malformed fingerprint, nothing is committed.
    const QString before = Snapshot();
    EXPECT_TRUE(fStation->CommitAnswers(tooLate.Examiner, committed.Secret, hash).isNull());
    EXPECT_TRUE(fStation->CommitAnswers(tooLate.Examiner, QString(), hash).isNull());
    for (const QString& bad : {QString(), hash.toUpper(), hash.left(63), hash + "0"})
        EXPECT_THROW(fStation->CommitAnswers(tooLate.Examiner, tooLate.Secret, bad),
                     EDatabaseError)
            << bad.toStdString();
    EXPECT_EQ(Snapshot(), before);

    PassDeadline(changed); // the last to start
    // The station retries its commitment with its upload: the one made in time stays.
    EXPECT_EQ(fStation->CommitAnswers(committed.Examiner, committed.Secret, hash), u'+');
    EXPECT_EQ(fDeployment->Value("select CommitmentDateTime from QZ_Examiners where ID = ?",
                                 {committed.Examiner}),
              stamped);
    // After the deadline a commitment is refused and changes nothing, nor does it replace one
    // made in time.
    const QString late = Snapshot();
    EXPECT_EQ(fStation->CommitAnswers(tooLate.Examiner, tooLate.Secret, hash), u'l');
    EXPECT_EQ(fStation->CommitAnswers(changed.Examiner, changed.Secret,
                                      ProjectHashText("other answers")),
              u'l');
    EXPECT_EQ(Snapshot(), late);

    // The late uploads: the committed bytes count as on time, anything else as late.
    EXPECT_TRUE(fStation->FinishApplication(committed.Examiner, committed.Secret, answers));
    EXPECT_TRUE(fStation->FinishApplication(tooLate.Examiner, tooLate.Secret, answers));
    EXPECT_TRUE(fStation->FinishApplication(changed.Examiner, changed.Secret, "other answers"));
    EXPECT_TRUE(Row(committed).startsWith("f|0|")) << Row(committed).toStdString();
    EXPECT_TRUE(Row(tooLate).startsWith("f|1|")) << Row(tooLate).toStdString();
    EXPECT_TRUE(Row(changed).startsWith("f|1|")) << Row(changed).toStdString();
    // A finished exam takes no commitment.
    EXPECT_TRUE(fStation->CommitAnswers(committed.Examiner, committed.Secret, hash).isNull());
}

// The receipt the station shows is the stored row's: its own secret reads it, and it checks
// against the row, while a receipt changed in any part does not.
TEST_F(StationAttackTest, ReceiptIsTheStoredRows)
{
    const TDataModuleMain::TReceipt stored =
        fStation->ApplicationReceipt(fFinished.Examiner, fFinished.Secret);
    EXPECT_EQ(stored.Fingerprint, ProjectHashText("packed answers, 0 of 7"));
    EXPECT_EQ(stored.Finish,
              fDeployment
                  ->Value("select date_format(FinishDateTime, '%Y-%m-%d %H:%i:%s') from "
                          "QZ_Examiners where ID = ?",
                          {fFinished.Examiner})
                  .toString());
    const TAnswerReceipt receipt =
        TAnswerReceipt::FromStored(fFinished.Examiner, stored.Fingerprint, stored.Finish);
    ASSERT_FALSE(receipt.IsEmpty());
    const std::optional<TAnswerReceipt> typed = TAnswerReceipt::Parse(receipt.Text().toLower());
    ASSERT_TRUE(typed.has_value());
    EXPECT_TRUE(typed->Matches(stored.Fingerprint, stored.Finish));

    // Not yet finished: no receipt.
    EXPECT_TRUE(fStation->ApplicationReceipt(fRunning.Examiner, fRunning.Secret)
                    .Fingerprint.isEmpty());
    const QString text = receipt.Text();
    const QString otherDigit =
        text.left(text.indexOf('-') + 1) + (text.at(text.indexOf('-') + 1) == '0' ? "1" : "0") +
        text.mid(text.indexOf('-') + 2);
    const QString otherSecond = text.left(text.size() - 1) + (text.endsWith('0') ? "1" : "0");
    for (const QString& forged : {otherDigit, otherSecond}) {
        const std::optional<TAnswerReceipt> parsed = TAnswerReceipt::Parse(forged);
        ASSERT_TRUE(parsed.has_value()) << forged.toStdString();
        EXPECT_FALSE(parsed->Matches(stored.Fingerprint, stored.Finish)) << forged.toStdString();
    }
}

// The answer keys reach a station only with its own secret, once its run is finished with its
// answers stored, not annulled, and only when the exam shows the examinee the result.
TEST_F(StationAttackTest, AnswerKeysOnlyAfterTheOwnFinish)
{
    const QString keys = QStringLiteral(R"([{"GUID":"%1","Key":"  C  "}])")
                             .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    fDeployment->Exec("insert into QZ_ExamKeys (EID, AnswerKeys) values (?, ?)", {fExam, keys});
    fDeployment->Exec("update QZ_Exams set AutoResult = 'Y' where ID = ?", {fExam});
    // One run annulled and one finished without answers, by their own stations.
    ASSERT_TRUE(fStation->AnnulateExaminerResult(fRunning.Examiner, fRunning.Secret));
    ASSERT_EQ(fStation->StartApplication(fAdmitted.Examiner, fAdmitted.Secret).State, u'p');
    ASSERT_TRUE(fStation->FinishApplication(fAdmitted.Examiner, fAdmitted.Secret, QByteArray()));
    EXPECT_EQ(fStation->ApplicationAnswerKeys(fFinished.Examiner, fFinished.Secret), keys.toUtf8());

    const QString before = Snapshot();
    const QString madeUp = ApplicationSecret::New();
    struct TTry
    {
        const char* Step;
        qint64 Examiner;
        QString Secret;
    };
    const TTry tries[] = {
        {"no secret", fFinished.Examiner, QString()},
        {"a made-up secret", fFinished.Examiner, madeUp},
        {"another application's secret", fFinished.Examiner, fWaiting.Secret},
        {"the secret in another form", fFinished.Examiner, fFinished.Secret.toUpper()},
        {"a waiting application", fWaiting.Examiner, fWaiting.Secret},
        {"an annulled run", fRunning.Examiner, fRunning.Secret},
        {"a finish without answers", fAdmitted.Examiner, fAdmitted.Secret},
        {"an application that does not exist", fWaiting.Examiner + 100, fWaiting.Secret},
    };
    for (const TTry& attempt : tries) {
        EXPECT_TRUE(fStation->ApplicationAnswerKeys(attempt.Examiner, attempt.Secret).isEmpty())
            << attempt.Step;
        EXPECT_EQ(Snapshot(), before) << attempt.Step;
    }

    // Before the finish: a running exam of this deployment gets none.
    fDeployment->Exec("insert into QZ_Tickets (CID, EID, Code) values (?, ?, 'TICKET05')",
                      {fClient, fExam});
    const TApplied running = Apply("Running Two", "TICKET05");
    Accept(running.Examiner);
    ASSERT_EQ(fStation->PollApplication(running.Examiner, running.Secret), u'w');
    ASSERT_EQ(fStation->StartApplication(running.Examiner, running.Secret).State, u'p');
    const QString started = Snapshot();
    EXPECT_TRUE(fStation->ApplicationAnswerKeys(running.Examiner, running.Secret).isEmpty());
    EXPECT_EQ(Snapshot(), started);
    ASSERT_TRUE(fStation->FinishApplication(running.Examiner, running.Secret, "answers"));
    EXPECT_EQ(fStation->ApplicationAnswerKeys(running.Examiner, running.Secret), keys.toUtf8());

    // An exam that keeps the result for the organizer keeps the keys too.
    fDeployment->Exec("update QZ_Exams set AutoResult = 'N' where ID = ?", {fExam});
    const QString hidden = Snapshot();
    EXPECT_TRUE(fStation->ApplicationAnswerKeys(fFinished.Examiner, fFinished.Secret).isEmpty());
    EXPECT_EQ(Snapshot(), hidden);
}

TEST_F(StationAttackTest, SignalsAreTakenOnlyAsAnObjectForARunningExam)
{
    const auto signalsOf = [this](qint64 examiner) {
        return fDeployment->Value("select Signals from QZ_Examiners where ID = ?", {examiner})
            .toString();
    };
    const QByteArray first = R"({"focusLost":2,"focusLostSeconds":9})";
    fStation->StoreExaminerSignals(fRunning.Examiner, fRunning.Secret, first);
    EXPECT_EQ(signalsOf(fRunning.Examiner), QString::fromUtf8(first));
    // Replaced as a whole by the next report.
    const QByteArray second = R"({"focusLost":3,"focusLostSeconds":12,"resumes":1})";
    fStation->StoreExaminerSignals(fRunning.Examiner, fRunning.Secret, second);
    EXPECT_EQ(signalsOf(fRunning.Examiner), QString::fromUtf8(second));

    // What is not a JSON object, or too long, is refused and changes nothing.
    const QByteArray tooLong = "{\"virtualMachine\":\"" + QByteArray(2100, 'x') + "\"}";
    for (const QByteArray& bad :
         {QByteArray("not json"), QByteArray("[1,2]"), QByteArray("7"), tooLong})
        EXPECT_THROW(fStation->StoreExaminerSignals(fRunning.Examiner, fRunning.Secret, bad),
                     EDatabaseError)
            << bad.left(20).constData();
    EXPECT_EQ(signalsOf(fRunning.Examiner), QString::fromUtf8(second));

    // A finished row keeps what it had, a waiting one gets none; the column itself is not the
    // station's to write.
    const QString before = Snapshot();
    fStation->StoreExaminerSignals(fFinished.Examiner, fFinished.Secret, first);
    fStation->StoreExaminerSignals(fWaiting.Examiner, fWaiting.Secret, first);
    EXPECT_TRUE(signalsOf(fFinished.Examiner).isEmpty());
    EXPECT_TRUE(signalsOf(fWaiting.Examiner).isEmpty());
    // Nor can another application's signals be written without its secret.
    fStation->StoreExaminerSignals(fRunning.Examiner, fWaiting.Secret, first);
    fStation->StoreExaminerSignals(fRunning.Examiner, QString(), first);
    EXPECT_EQ(signalsOf(fRunning.Examiner), QString::fromUtf8(second));
    TRawConnection attacker(fDeployment->StationSettings());
    ASSERT_TRUE(attacker.Open()) << attacker.Error().toStdString();
    EXPECT_NE(attacker.Run(
                  QString("update QZ_Examiners set Signals = '{}' where ID = %1")
                      .arg(fFinished.Examiner)),
              QString());
    EXPECT_TRUE(signalsOf(fFinished.Examiner).isEmpty());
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

    // An open transaction left idle, and a statement that would run for a minute with the
    // session's own time limit switched off: the server ends both sessions within seconds, and
    // the organizer's accept goes through.
    TRawConnection& holder = *flood[0];
    ASSERT_EQ(holder.Run("start transaction"), QString());
    ASSERT_EQ(holder.Run(QString("select CodeExistsInExamAndClient('%1', %2, %3)")
                             .arg(Ticket4)
                             .arg(fExam)
                             .arg(fClient)),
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
        organizer.Run(
            QString("update QZ_Examiners set Accepted = 1 where ID = %1").arg(fWaiting.Examiner)),
        QString());
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_NE(holder.Run("commit"), QString()); // its session was ended
}

// The stations share one account, so one can end another's database session (KILL): that is
// all it can do. Every routine is one transaction, so the tables stay as they were, and the
// victim's next act logs in again and goes through.
TEST_F(StationAttackTest, KillingAnotherStationsSessionChangesNothing)
{
    ASSERT_EQ(fStation->PollApplication(fWaiting.Examiner, fWaiting.Secret), u'a');
    ASSERT_TRUE(fStation->Connect()); // the victim holds its pooled connection
    const QString before = Snapshot();
    TRawConnection attacker(fDeployment->StationSettings());
    ASSERT_TRUE(attacker.Open()) << attacker.Error().toStdString();
    const qint64 own = attacker.Value("select connection_id()").toLongLong();
    const QStringList others =
        attacker
            .Value(QString("select group_concat(ID) from information_schema.PROCESSLIST "
                           "where USER = '%1' and ID <> %2")
                       .arg(fDeployment->Accounts().StationUser)
                       .arg(own))
            .toString()
            .split(u',', Qt::SkipEmptyParts);
    ASSERT_FALSE(others.isEmpty()); // it sees the victim's session
    for (const QString& session : others)
        EXPECT_EQ(attacker.Run("kill " + session), QString()) << session.toStdString();
    EXPECT_EQ(Snapshot(), before);

    // The victim's next poll may find its connection gone ("Unable to connect"); the one after
    // logs in again.
    try {
        fStation->PollApplication(fWaiting.Examiner, fWaiting.Secret);
    } catch (const EConnectError&) {
    }
    EXPECT_EQ(fStation->PollApplication(fWaiting.Examiner, fWaiting.Secret), u'a');
    EXPECT_EQ(Snapshot(), before);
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
