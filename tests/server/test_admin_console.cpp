// The organizer's whole road with pollaris-admin against the real servers, with the station's
// side played by its own data module.

#include "AnswerKeys.h"
#include "AnswerReceipt.h"
#include "CompactAnswers.h"
#include "DataModuleMain.h"
#include "ExamNodes.h"
#include "ExamResults.h"
#include "ExamSeal.h"
#include "ExamTree.h"
#include "OrganizerDesk.h"
#include "ResultScorer.h"
#include "ServerAccess.h"
#include "ServerTestEnv.h"
#include "SqlOrganizerBackend.h"
#include "StatisticsView.h"
#include "TestApplication.h"
#include "TicketCheck.h"
#include "ZlibCodec.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>

namespace {

// Every question answered with its key: a record of full marks.
void AnswerWithTheKey(TExamContainer& exam)
{
    // Sets each document's examinee answer to that document's own key, so scoring the tree
    // afterwards counts every question as correct and the score equals the document count.
    exam.ForEachDocument([](TExamDocument& doc) { doc.SetExamineeAnswer(doc.Key()); });
}

// Counts the paint events a widget gets.
class TPaintCounter : public QObject
{
public:
    // Registers this object as an event filter on the widget, so each event sent to the widget
    // passes through eventFilter before the widget handles it.
    explicit TPaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    // Number of paint events seen since construction; it starts at zero and only grows.
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison yields 1 for a Paint event and 0 for any other type. For example, a
        // Paint, a Resize and another Paint leave Count at 2.
        Count += event->type() == QEvent::Paint;
        // Returning false passes every event on to the widget, so counting never stops or changes
        // what gets drawn.
        return false;
    }
};

// Waits until the desk has its answers from the servers.
void Settle(const TOrganizerDesk& desk)
{
    // Polls Busy while spinning the event loop, for at most 60 seconds. The assertion sits in this
    // helper, so a timeout records a fatal failure and returns from here, not from the calling
    // test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desk.Busy(); }, 60000));
}

// Outcome of one console run: the exit code and both output streams, decoded as UTF-8.
struct TRun
{
    // Admin always overwrites this with QProcess::exitCode, so the -1 only shows in a default-made
    // TRun.
    int Status = -1;
    QString Out, Err;
};

// Fixture giving each test its own database, its own pair of station and organizer accounts, its
// own FTP folder under pub/ and its own vaults. All of these are named by one random tag, so tests
// running at the same time never share state.
class AdminConsoleTest : public ::testing::Test
{
protected:
    // The order matters. The tag comes first because every name derives from it. The root vault
    // holds the all-rights account that db init needs. The organizer vault can only work once db
    // init has created the organizer account. The password in the organizer vault and in fStation
    // matches the one Admin hands the console through its environment.
    void SetUp() override
    {
        REQUIRE_DATABASE_SERVER();
        REQUIRE_FTP_SERVER();
        // The organizer's vaults have a passphrase of their own, for the console run here and
        // the one run in-process alike.
        qputenv("POLLARIS_VAULT_PASSPHRASE", "organizer-vault-passphrase");
        // A random 64-bit value printed in base 36 and cut to ten characters. It holds only digits
        // and lowercase letters, so it can go into database, user and folder names without
        // quoting.
        const QString tag = QString::number(QRandomGenerator::global()->generate64(), 36).left(10);
        fDatabase = "pollaris_a" + tag;
        // Both account names carry the tag, so TearDown drops exactly the accounts this test
        // created.
        fStationUser = "sa_" + tag;
        fOrganizerUser = "oa_" + tag;
        const TDatabaseSettings admin = AdminSettings();
        const TCloudSettings ftp = FtpSettings();
        fTag = tag;
        // The root vault carries the administrator's database login and this test's FTP folder;
        // only db init is run with it.
        fRootVault = MakeVault("root.qvz", admin.UserName, admin.Password, "pub/" + tag);
        // db init creates the test database and the two named accounts. If it fails, the fatal
        // failure in SetUp makes gtest skip the test body, while TearDown still runs.
        ASSERT_EQ(Admin({"db", "init", "--vault", fRootVault, "--station-user", fStationUser,
                         "--organizer-user", fOrganizerUser})
                      .Status,
                  0);
        // The organizer vault logs in as the account db init just created and points at the same
        // FTP folder as the root vault.
        fVault = MakeVault("organizer.qvz", fOrganizerUser, "organizer-secret", "pub/" + tag);
        // Connection settings for the station's restricted account: the same server, port and CA
        // file as the administrator's, but with the station user and the test database.
        fStation = {admin.Provider,   admin.Server, admin.Port,  fStationUser,
                    "station-secret", fDatabase,    admin.CaFile};
    }
    // Drops everything SetUp created, using the administrator's account. It returns early when
    // SetUp stopped before naming a database, or when no database server is reachable.
    void TearDown() override
    {
        if (fDatabase.isEmpty() || !HaveDatabaseServer())
            return;
        // A separate data module on the administrator's settings. The second argument is given a
        // distinct value by every data module that a test holds open at the same time.
        TDataModuleMain cleanup([s = AdminSettings()] { return s; }, "mysql");
        if (cleanup.Connect()) {
            QSqlQuery drop(cleanup.Connection());
            // The results of the drops are not checked. IF EXISTS lets a partly finished SetUp
            // still be cleaned up without errors.
            drop.exec("DROP DATABASE IF EXISTS " + fDatabase);
            drop.exec(QString("DROP USER IF EXISTS '%1'@'%', '%2'@'%'")
                          .arg(fStationUser, fOrganizerUser));
        }
    }

    // Starts the console program as a child process, waits at most a minute, and collects its exit
    // code and both streams. The child gets the caller's environment plus the two account
    // passwords, and a HOME of its own that is empty for each test.
    TRun Admin(const QStringList& args)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("POLLARIS_STATION_PASSWORD", "station-secret");
        environment.insert("POLLARIS_ORGANIZER_PASSWORD", "organizer-secret");
        environment.insert("HOME", fHome.path()); // the vault passphrase setting stays apart
        process.setProcessEnvironment(environment);
        process.start(POLLARIS_ADMIN_PROGRAM, args);
        process.waitForFinished(60000);
        TRun run{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                 QString::fromUtf8(process.readAllStandardError())};
        // Each run must either succeed or explain itself on stderr. A failure with an empty stderr
        // fails the test, and the joined arguments name the command that failed.
        EXPECT_TRUE(run.Status == 0 || !run.Err.isEmpty()) << args.join(' ').toStdString();
        return run;
    }
    // Runs a command that must succeed; returns its output.
    QString Ok(const QStringList& args)
    {
        // Goes through Admin, so the environment and the rule that failures must say something
        // apply here as well.
        const TRun run = Admin(args);
        EXPECT_EQ(run.Status, 0) << args.join(' ').toStdString() << ": " << run.Err.toStdString();
        // Trimmed so that callers splitting on '\n' get no empty last element; for example "12\n"
        // becomes "12", which parses as an ID.
        return run.Out.trimmed();
    }

    // Writes a settings list as JSON next to the other temporary files, then has the console build
    // a vault of the given name from it and returns the vault's path. The database login and FTP
    // folder come from the arguments; the FTP account defaults to the administrator's, unless the
    // caller passes, for instance, the station's FTP settings.
    QString MakeVault(const QString& name, const QString& user, const QString& password,
                      const QString& ftpPath, const TCloudSettings& ftp = FtpSettings())
    {
        const TDatabaseSettings admin = AdminSettings();
        const QString json = fDir.filePath(name + ".json");
        QFile file(json);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Each chained arg() fills the lowest placeholder still left, so the calls fill %1 to %11
        // in order. Ports go through arg(int) into unquoted slots and stay JSON numbers. The
        // strings are inserted as they are, not JSON-escaped, so a backslash sequence in an
        // argument reaches the vault builder as a JSON escape.
        file.write(QString(R"([
 {"key": "SQL_Provider", "kind": "String", "value": "MySQL"},
 {"key": "SQL_Server", "kind": "String", "value": "%1"},
 {"key": "SQL_Port", "kind": "UInt16", "value": %2},
 {"key": "SQL_UserName", "kind": "String", "value": "%3"},
 {"key": "SQL_Password", "kind": "String", "value": "%4"},
 {"key": "SQL_Database", "kind": "String", "value": "%5"},
 {"key": "FTP_Host", "kind": "String", "value": "%6"},
 {"key": "FTP_Port", "kind": "UInt16", "value": %7},
 {"key": "FTP_Username", "kind": "String", "value": "%8"},
 {"key": "FTP_Password", "kind": "String", "value": "%9"},
 {"key": "Ftp_Path", "kind": "String", "value": "%10"},
 {"key": "TLS_CA_File", "kind": "String", "value": "%11"}
])")
                       .arg(admin.Server)
                       .arg(admin.Port)
                       .arg(user, password, fDatabase, ftp.Host)
                       .arg(ftp.Port)
                       .arg(ftp.UserName, ftp.Password, ftpPath, CaFile())
                       .toUtf8());
        file.close();
        const QString vault = fDir.filePath(name);
        // The console turns the JSON into the vault. SetUp's passphrase variable reaches this
        // child as well, because Admin copies the system environment.
        Ok({"vault", "build", json, vault});
        return vault;
    }

    // A published, active exam for the desk, with examinees applied with tickets and waiting.
    struct TDeskExam
    {
        // Exam ID, parsed from the number that exam create prints.
        qint64 ID = 0;
        // The application IDs in the order the tickets were applied with; the secret at the same
        // index belongs to each one.
        QList<qint64> Applications;
        QStringList Secrets;
    };
    // Prepares an exam for the desk through the console: an organizer, a 45-minute exam, the
    // sample project published with --activate, and one ticket per examinee. The station then
    // applies once with each ticket. Callers wrap it in ASSERT_NO_FATAL_FAILURE, because its
    // assertions only return from this function.
    TDeskExam PublishDeskExam(TDataModuleMain& station, int examinees)
    {
        const QString organizer = Ok({"organizer", "add", "--vault", fVault, "quorvane"});
        const QString exam = Ok({"exam", "create", "--vault", fVault, "--organizer", organizer,
                                 "--title", "Physics", "--minutes", "45", "--key", "Desk0001"});
        const QString json = fDir.filePath("desk.json"), project = fDir.filePath("desk.pqz");
        Ok({"project", "sample", json});
        Ok({"project", "build", json, project});
        Ok({"exam", "publish", "--vault", fVault, "--exam", exam, "--activate", project});
        // tickets generate prints one ticket per line; after Ok trims the output, the split gives
        // exactly `examinees` entries.
        const QStringList tickets = Ok({"tickets", "generate", "--vault", fVault, "--exam", exam,
                                        "--count", QString::number(examinees)})
                                        .split('\n');
        TDeskExam desk;
        desk.ID = exam.toLongLong();
        EXPECT_EQ(tickets.size(), examinees);
        for (const QString& ticket : tickets) {
            // The initials count up from zero as applications are added, so the first examinee is
            // "Examinee 0" and the second "Examinee 1". The desk test looks for those exact names
            // in its confirmation question.
            const TStationApplication applied =
                ApplyWithTicket(station, QString("Examinee %1").arg(desk.Applications.size()),
                                ticket, organizer.toLongLong(), desk.ID);
            // 'a' is a new application that the organizer has not yet acted on; the tests later
            // see 'w' after accept and a null state after decline.
            EXPECT_EQ(applied.State, u'a');
            desk.Applications << applied.Examiner;
            desk.Secrets << applied.Secret;
        }
        return desk;
    }

    // Holds the JSON settings, vaults and project files; it is removed when the fixture is
    // destroyed.
    QTemporaryDir fDir;
    // A fresh HOME for each test, so nothing from the user's home reaches the console.
    QTemporaryDir fHome;
    QString fTag, fDatabase, fStationUser, fOrganizerUser, fRootVault, fVault;
    TDatabaseSettings fStation;
};

TEST_F(AdminConsoleTest, OrganizerRunsAnExamFromSetUpToResults)
{
    // organizer add prints the new organizer's ID. It is later passed to --organizer and parsed as
    // the station's client number.
    const QString organizer =
        Ok({"organizer", "add", "--vault", fVault, "--name", "Quorvane School", "quorvane"});
    // The exam key contains a percent sign, a quote and a backslash. The station's search below
    // must find the exam by exactly this text.
    const QString exam = Ok({"exam", "create", "--vault", fVault, "--organizer", organizer,
                             "--title", "Physics", "--minutes", "45", "--key", "K3y%'\\xZ"});
    const QString json = fDir.filePath("sample.json"), project = fDir.filePath("sample.pqz");
    Ok({"project", "sample", json});
    Ok({"project", "build", json, project});
    // publish prints the published location, which starts with QZ_EXAMS/ followed by the organizer
    // and exam IDs joined by an underscore.
    EXPECT_TRUE(Ok({"exam", "publish", "--vault", fVault, "--exam", exam, "--activate", project})
                    .startsWith(QString("QZ_EXAMS/%1_%2").arg(organizer, exam)));
    const QStringList tickets =
        Ok({"tickets", "generate", "--vault", fVault, "--exam", exam, "--count", "3"}).split('\n');
    ASSERT_EQ(tickets.size(), 3);
    // Every generated ticket must pass the same format check that the station applies to typed
    // numbers.
    for (const QString& ticket : tickets)
        EXPECT_TRUE(IsValidTicketOrWorkNumber(ticket)) << ticket.toStdString();
    const QString group = Ok({"group", "add", "--vault", fVault, "--organizer", organizer, "G1"});
    // student add prints two words separated by a space; the second is the student's work number,
    // which is checked like a ticket.
    const QStringList student =
        Ok({"student", "add", "--vault", fVault, "--group", group, "Aylin Demir"}).split(' ');
    ASSERT_EQ(student.size(), 2);
    EXPECT_TRUE(IsValidTicketOrWorkNumber(student[1]));

    // The station: finds the exam, checks and sends two applications, downloads the project.
    TDataModuleMain station([s = fStation] { return s; }, fDatabase);
    ASSERT_TRUE(station.Search_Exam_For_Client_And_Exkey("quorvane", "K3y%'\\xZ"));
    const qint64 cid = organizer.toLongLong(), eid = exam.toLongLong();
    ASSERT_TRUE(station.GetIsExistsValidTicket(tickets[0], eid, cid));
    // The work number is checked against the organizer alone; unlike a ticket, it is not tied to
    // one exam.
    ASSERT_TRUE(station.GetIsExistsValidIdentity(student[1], cid));
    const TStationApplication ticketed =
        ApplyWithTicket(station, "Elvin Aliyev", tickets[0], cid, eid);
    const TStationApplication grouped = ApplyWithWorkNumber(station, student[1], cid, eid);
    ASSERT_EQ(ticketed.State, u'a');
    ASSERT_EQ(grouped.State, u'a');
    // The examiner row IDs, which accept, decline, refusals and results all refer to.
    const qint64 seid = ticketed.Examiner, gseid = grouped.Examiner;
    // Still 'a', because the organizer has not answered yet.
    EXPECT_EQ(station.PollApplication(seid, ticketed.Secret), u'a');

    const QString waiting =
        Ok({"applications", "list", "--vault", fVault, "--exam", exam, "--state", "a"});
    // A header plus the two waiting applications gives three lines.
    EXPECT_EQ(waiting.split('\n').size(), 3) << waiting.toStdString();
    EXPECT_TRUE(waiting.contains("Elvin Aliyev"));
    // Without a state every application of the exam is listed.
    EXPECT_EQ(Ok({"applications", "list", "--vault", fVault, "--exam", exam}), waiting);
    // No application has been accepted yet, so the 'w' listing is the header alone.
    EXPECT_EQ(Ok({"applications", "list", "--vault", fVault, "--exam", exam, "--state", "w"})
                  .split('\n')
                  .size(),
              1);

    // A mistyped exam number is an error, not an empty table; an unfinished row has no finish.
    const TRun unknownExam =
        Admin({"applications", "list", "--vault", fVault, "--exam", exam + "999"});
    // A nonexistent exam exits with status 1 and a message, rather than printing an empty table
    // with status 0.
    EXPECT_EQ(unknownExam.Status, 1);
    EXPECT_TRUE(unknownExam.Err.contains("There is no exam")) << unknownExam.Err.toStdString();
    // The last column of a row that has not finished reads "-".
    EXPECT_TRUE(waiting.split('\n')[1].endsWith("\t-")) << waiting.toStdString();

    // Accepting moves the station's poll to 'w'. Declining makes its poll return a null character,
    // and a later accept of the declined application fails.
    Ok({"accept", "--vault", fVault, QString::number(seid)});
    Ok({"decline", "--vault", fVault, QString::number(gseid)});
    EXPECT_EQ(station.PollApplication(seid, ticketed.Secret), u'w');
    EXPECT_TRUE(station.PollApplication(gseid, grouped.Secret).isNull());
    EXPECT_NE(Admin({"accept", "--vault", fVault, QString::number(gseid)}).Status, 0);

    // Someone guesses tickets with the station's account: after five wrong ones the server
    // refuses the address for the exam, and the organizer sees who and how often.
    EXPECT_EQ(Ok({"applications", "refusals", "--vault", fVault, "--exam", exam}),
              "Address\tNumbers\tFrom\tUntil\tRefused\tNow");
    // Each guess is seven digits followed by its own check character, so it passes the format
    // check and only the server's lookup rejects it. Five rejections are enough to trip the
    // refusal.
    for (const QString guess : {"0000001", "0000002", "0000003", "0000004", "0000005"})
        EXPECT_FALSE(station.GetIsExistsValidTicket(guess + TicketCheckCharacter(guess), eid, cid));
    // The next lookup throws even though it uses a real ticket: the refusal covers the address,
    // not the number.
    EXPECT_THROW(station.GetIsExistsValidTicket(tickets[1], eid, cid), EGuessingRefused);
    const QStringList refusals =
        Ok({"applications", "refusals", "--vault", fVault, "--exam", exam}).split('\n');
    // The header plus one row, for the station's loopback address.
    ASSERT_EQ(refusals.size(), 2);
    const QStringList refusal = refusals[1].split('\t');
    ASSERT_EQ(refusal.size(), 6);
    EXPECT_EQ(refusal[0], "127.0.0.1");
    // The second column names which kind of number was being guessed.
    EXPECT_EQ(refusal[1], "tickets");
    // The refused count is 1: only the one lookup attempted after the five misses was turned away.
    EXPECT_EQ(refusal[4], "1");
    EXPECT_EQ(refusal[5], "refused");
    // A refusal in force is also reported on stderr by later listings, together with the command
    // that shows the details.
    const TRun listed = Admin({"applications", "list", "--vault", fVault, "--exam", exam});
    EXPECT_TRUE(listed.Err.startsWith("refused for guessing numbers until "))
        << listed.Err.toStdString();
    EXPECT_TRUE(listed.Err.contains(": 127.0.0.1 (see applications refusals)"));

    // The examinee finishes; the organizer reads the result.
    TCloudSettings ftp = FtpSettings();
    QFile packed(project);
    ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
    const QByteArray projectBytes = packed.readAll();
    // The built project as the station would load it; MakeAnswerable and MakeCompactAnswers turn
    // the unanswered tree into an answer record.
    TExamTreeBase tree(false);
    tree.LoadFromStreamZip(projectBytes);
    tree.MakeAnswerable();
    TExamCompactAnswers answers;
    answers.Answers.append({TGUID::NewGUID(), "#"}); // the exam-parameters entry comes first
    tree.MakeCompactAnswers(answers);
    // Starting moves the application from 'w' to 'p'; the accepted examinee needs no further
    // approval.
    ASSERT_EQ(station.StartApplication(seid, ticketed.Secret).State, u'p');
    // The record is the zipped compact answers, exactly as a station uploads them.
    ASSERT_TRUE(station.FinishApplication(seid, ticketed.Secret, answers.SaveToStreamZip()));

    // The header plus the one finished application.
    const QStringList results = Ok({"results", "--vault", fVault, exam}).split('\n');
    ASSERT_EQ(results.size(), 2);
    const QStringList row = results[1].split('\t');
    // Twelve tab-separated fields: initials in field 1, state in 3, duration in 6, document count
    // in 10 and remark in 11.
    ASSERT_EQ(row.size(), 12);
    EXPECT_EQ(row[1], "Elvin Aliyev");
    EXPECT_EQ(row[3], "f");
    // The start and the finish run right after each other, so the recorded duration rounds to
    // zero.
    EXPECT_EQ(row[6], "0:00:00");
    EXPECT_EQ(row[10].toInt(), tree.DocumentCount());
    EXPECT_EQ(row[11], "-");

    // The examinee's receipt checks against the stored row; one changed in any part does not.
    const TDataModuleMain::TReceipt stored = station.ApplicationReceipt(seid, ticketed.Secret);
    const QString receipt =
        TAnswerReceipt::FromStored(seid, stored.Fingerprint, stored.Finish).Text();
    ASSERT_FALSE(receipt.isEmpty());
    // The receipt is given in lowercase, so --verify must compare without regard to letter case.
    const TRun match = Admin({"results", "--vault", fVault, "--verify", receipt.toLower()});
    EXPECT_EQ(match.Status, 0) << match.Out.toStdString() << match.Err.toStdString();
    // A match names the application, the examinee and the exam it belongs to.
    EXPECT_TRUE(match.Out.startsWith("MATCH: application " + QString::number(seid) +
                                     " (Elvin Aliyev, exam " + exam + ")"))
        << match.Out.toStdString();
    // Three forgeries, each differing in only one part. The first character after the first dash
    // swaps between F and 0, so "41-F3…" becomes "41-03…". The last digit swaps between 9 and 8.
    // The application number is replaced by the declined application's number.
    const qsizetype dash = receipt.indexOf('-');
    const QString otherFingerprint = receipt.left(dash + 1) +
                                     (receipt[dash + 1] == 'F' ? "0" : "F") +
                                     receipt.mid(dash + 2);
    const QString otherSecond =
        receipt.left(receipt.size() - 1) + (receipt.endsWith('9') ? "8" : "9");
    const QString otherApplication = QString::number(gseid) + receipt.mid(dash);
    for (const QString& forged : {otherFingerprint, otherSecond, otherApplication}) {
        const TRun refused = Admin({"results", "--vault", fVault, "--verify", forged});
        // Each forgery exits with status 1 and a NO MATCH message; none may pass as another
        // application's receipt.
        EXPECT_EQ(refused.Status, 1) << forged.toStdString();
        EXPECT_TRUE(refused.Err.startsWith("NO MATCH: ")) << refused.Err.toStdString();
    }
    // A receipt matching no stored row also fails with a nonzero status.
    EXPECT_NE(Admin({"results", "--vault", fVault, "--verify", "57-ABC-20261213"}).Status, 0);
}

// Uploaded records as the organizer finds them: a good one, one that finished late, a damaged
// one, a zlib bomb, and an application that was never accepted.
TEST_F(AdminConsoleTest, ResultsReportEveryRecordAndScoreTheRest)
{
    const QString organizer = Ok({"organizer", "add", "--vault", fVault, "quorvane"});
    const QString exam = Ok({"exam", "create", "--vault", fVault, "--organizer", organizer,
                             "--title", "Physics", "--minutes", "45", "--key", "12345678"});
    const QString json = fDir.filePath("sample.json"), project = fDir.filePath("sample.pqz");
    Ok({"project", "sample", json});
    Ok({"project", "build", json, project});
    // Published without --activate; results still read it.
    Ok({"exam", "publish", "--vault", fVault, "--exam", exam, project});

    QFile packed(project);
    ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
    TExamTreeBase tree(false);
    tree.LoadFromStreamZip(packed.readAll());
    AnswerWithTheKey(tree);
    TExamCompactAnswers answers;
    answers.Answers.append({TGUID::NewGUID(), "#"});
    // Because AnswerWithTheKey ran first, the record scores every document.
    tree.MakeCompactAnswers(answers); // every question right
    const QByteArray good = answers.SaveToStreamZip();
    // 80 MiB of a single repeated byte deflates to a small stream. The scorer must stop once
    // inflating would pass its limit, instead of building the whole buffer.
    const QByteArray bomb = ZDeflate(QByteArray(80 * 1024 * 1024, '\x01'));

    TDatabaseSettings rootSettings = AdminSettings();
    rootSettings.Database = fDatabase;
    // Writes rows directly with the administrator's account, bypassing station and console, so
    // arbitrary records can be planted.
    TDataModuleMain root([rootSettings] { return rootSettings; }, fDatabase + "_root");
    ASSERT_TRUE(root.Connect());
    // A fixed start time makes durations and the printed times in the JSON exact.
    const QDateTime start(QDate(2026, 5, 4), QTime(9, 0));
    // serverMinutes: the run as the server stamped it, when it differs from the station's word.
    const auto add = [&](const QString& initials, const QString& state, bool accepted, int minutes,
                         const QByteArray& record, int serverMinutes = -1) {
        QSqlQuery query(root.Connection());
        EXPECT_TRUE(
            query.exec(QString("insert into QZ_Students (Identity, Initials) values ('X', '%1')")
                           .arg(initials)));
        const qint64 sid = query.lastInsertId().toLongLong();
        EXPECT_TRUE(query.prepare("insert into QZ_Examiners (SID, CID, EID, State, StartDateTime, "
                                  "FinishDateTime, Answers, Accepted, ServerStartDateTime, "
                                  "ServerFinishDateTime) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // A null QVariant of type QDateTime binds as SQL NULL in the datetime column.
        const QVariant serverFinish = serverMinutes < 0
                                          ? QVariant(QMetaType(QMetaType::QDateTime))
                                          : QVariant(start.addSecs(60 * serverMinutes));
        for (const QVariant& value : QVariantList{sid, organizer.toLongLong(), exam.toLongLong(),
                                                  state, start, start.addSecs(60 * minutes), record,
                                                  accepted ? 1 : 0, start, serverFinish})
            query.addBindValue(value);
        EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
    };
    // The exam lasts 45 minutes. Good stays within time. Late reports 50 minutes. Forged reports
    // 30 while the server saw 50. Damaged is not zlib at all. Bomb inflates too far. Waiting was
    // never accepted and has no record.
    add("Good", "f", true, 30, good);
    add("Late", "f", true, 50, good);
    add("Forged", "f", true, 30, good, 50); // a station that says 30 minutes after 50
    add("Damaged", "f", true, 30, QByteArray("not a zlib stream"));
    add("Bomb", "f", true, 30, bomb);
    add("Waiting", "a", false, 0, {});

    const QString jsonFile = fDir.filePath("all.json");
    const TRun run = Admin({"results", "--vault", fVault, "--json", jsonFile, exam});
    // Status 1 because two records could not be scored; the rows that could be scored are still
    // printed.
    EXPECT_EQ(run.Status, 1);
    // The count is out of five: only the accepted, finished rows are counted, and Waiting is not
    // among them.
    EXPECT_TRUE(run.Err.contains("2 of 5 answer records could not be scored"))
        << run.Err.toStdString();
    const QStringList rows = run.Out.trimmed().split('\n');
    // A header and five rows; Waiting is left out without --all.
    ASSERT_EQ(rows.size(), 6) << run.Out.toStdString();
    const auto row = [&](int i) { return rows[i].split('\t'); };
    EXPECT_EQ(row(1)[1], "Good");
    EXPECT_EQ(row(1)[6], "0:30:00");
    EXPECT_EQ(row(1)[10].toInt(), tree.DocumentCount());
    // Field 9 is the score and field 10 the document count, so equal values mean full marks.
    EXPECT_EQ(row(1)[9], row(1)[10]);
    EXPECT_EQ(row(1)[11], "-");
    // Late rows keep their score, marked, and stay out of the result file unless taken in.
    EXPECT_EQ(row(2)[11], "LATE: finished after 0:50:00 for the exam's 0:45:00")
        << rows[2].toStdString();
    // Late rows are scored exactly like the good one; only the remark marks them.
    EXPECT_EQ(row(2)[9], row(1)[9]);
    // The console shows the station's 30 minutes as the duration, but the remark cites the
    // server's 50.
    EXPECT_EQ(row(3)[6], "0:30:00");
    EXPECT_EQ(row(3)[11], "LATE: the server saw 0:50:00 for the exam's 0:45:00")
        << rows[3].toStdString();
    EXPECT_TRUE(run.Err.contains("2 late result(s) left out of")) << run.Err.toStdString();
    EXPECT_TRUE(row(4)[11].startsWith("FAILED: ")) << rows[4].toStdString();
    // A record that failed to score has "-" where a score would go.
    EXPECT_EQ(row(4)[7], "-");
    EXPECT_TRUE(row(5)[11].contains("inflate to more than")) << rows[5].toStdString();

    // Reads the JSON result file, which must begin with the three-byte UTF-8 byte-order mark; the
    // mark is skipped before parsing.
    const auto jsonRecords = [&] {
        QFile file(jsonFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        return QJsonDocument::fromJson(bytes.mid(3))["Records"].toArray();
    };
    // Without --late, both late rows are left out of the file, so only Good remains.
    ASSERT_EQ(jsonRecords().size(), 1);
    EXPECT_EQ(jsonRecords()[0].toObject()["Examiner"].toString(), "Good");
    // --late takes both late rows in. The status stays 1, because the two unscorable records still
    // fail.
    EXPECT_EQ(Admin({"results", "--vault", fVault, "--late", "--json", jsonFile, exam}).Status, 1);
    const QJsonArray records = jsonRecords();
    ASSERT_EQ(records.size(), 3);
    // RecordNumber counts from 1 in file order: Good, then Late, then Forged.
    EXPECT_EQ(records[0]["RecordNumber"].toInt(), 1);
    EXPECT_EQ(records[1]["RecordNumber"].toInt(), 2);
    EXPECT_EQ(records[0]["Examiner"].toString(), "Good");
    EXPECT_EQ(records[0]["Organizer"].toString(), "quorvane");
    // Times are written as date and time to the second, separated by a space.
    EXPECT_EQ(records[0]["StartDateTime"].toString(), "2026-05-04 09:00:00");
    EXPECT_EQ(records[1]["FinishDateTime"].toString(), "2026-05-04 09:50:00");

    // --all: every application with its state.
    const QStringList all =
        Admin({"results", "--vault", fVault, "--all", exam}).Out.trimmed().split('\n');
    // --all adds the Waiting row: a header plus six rows.
    ASSERT_EQ(all.size(), 7);
    EXPECT_EQ(all[6].split('\t')[3], "a");
    EXPECT_TRUE(all[6].split('\t')[11].contains("not accepted"));
}

TEST_F(AdminConsoleTest, FailuresAreReportedNotHidden)
{
    const QString organizer = Ok({"organizer", "add", "--vault", fVault, "someone"});
    // A login taken twice, an exam of nobody, a short password, a damaged project.
    EXPECT_EQ(Admin({"organizer", "add", "--vault", fVault, "someone"}).Status, 1);
    // Generating tickets for an exam that does not exist fails instead of printing nothing.
    EXPECT_EQ(Admin({"tickets", "generate", "--vault", fVault, "--exam", "999999"}).Status, 1);
    // A five-character key is refused, while the eight-character keys used elsewhere are accepted.
    EXPECT_EQ(Admin({"exam", "create", "--vault", fVault, "--organizer", organizer, "--title", "T",
                     "--minutes", "5", "--key", "short"})
                  .Status,
              1);
    // --grace rejects a negative value, a value above 3600 seconds and text that is not a number.
    for (const char* grace : {"-1", "3601", "soon"})
        EXPECT_EQ(Admin({"exam", "create", "--vault", fVault, "--organizer", organizer, "--title",
                         "T", "--minutes", "5", "--key", "12345678", "--grace", grace})
                      .Status,
                  1)
            << grace;
    // A grace of 0 lies inside the range and must be accepted.
    const QString exam =
        Ok({"exam", "create", "--vault", fVault, "--organizer", organizer, "--title", "T",
            "--minutes", "5", "--key", "12345678", "--grace", "0"});
    {
        TDatabaseSettings rootSettings = AdminSettings();
        rootSettings.Database = fDatabase;
        TDataModuleMain root([rootSettings] { return rootSettings; }, fDatabase + "_grace");
        ASSERT_TRUE(root.Connect());
        QSqlQuery grace(root.Connection());
        // Reads the stored value back with the administrator's account. It must be 0, not replaced
        // by a default.
        ASSERT_TRUE(grace.exec("select GraceSeconds from QZ_Exams where ID = " + exam));
        ASSERT_TRUE(grace.next());
        EXPECT_EQ(grace.value(0).toInt(), 0);
    }
    const QString damaged = fDir.filePath("damaged");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a project");
    file.close();
    // Publishing bytes that are not a project fails with status 1.
    EXPECT_EQ(Admin({"exam", "publish", "--vault", fVault, "--exam", exam, damaged}).Status, 1);
    // The station's account may not set up a database.
    const TRun refused =
        Admin({"db", "init", "--vault", MakeVault("st.qvz", fStationUser, "station-secret", "x")});
    EXPECT_EQ(refused.Status, 1);
}

// The files of the FTP server's root folder and of this test's folder, with their sizes (other
// tests work in folders of their own at the same time).
QStringList FtpFiles(const QString& tag)
{
    // Lists the files directly in the FTP root, plus every file in this test's folder and its
    // subfolders, each as "path size". Folders of other tests under pub/ are never visited.
    QStringList files;
    for (const auto& [folder, flags] :
         {std::pair{FtpRoot(), QDirIterator::NoIteratorFlags},
          std::pair{FtpRoot() + "/pub/" + tag, QDirIterator::Subdirectories}}) {
        QDirIterator it(folder, QDir::Files, flags);
        while (it.hasNext()) {
            it.next();
            files << it.filePath() + ' ' + QString::number(it.fileInfo().size());
        }
    }
    // Sorted, so the list can be compared regardless of the order the directory iteration returns
    // entries in.
    files.sort();
    return files;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // An empty array when the file cannot be opened, so a missing file compares as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(AdminConsoleTest, PublishedProjectsAndResultsCannotBeSwappedOrForged)
{
    const QString organizer = Ok({"organizer", "add", "--vault", fVault, "center"});
    const QString exam = Ok({"exam", "create", "--vault", fVault, "--organizer", organizer,
                             "--title", "T", "--minutes", "5", "--key", "12345678", "--active"});
    const QString json = fDir.filePath("sample.json"), project = fDir.filePath("sample.pqz");
    Ok({"project", "sample", json});
    Ok({"project", "build", json, project});
    QByteArray otherJson = ReadAll(json);
    // The second project differs only in that one subject title is renamed, which changes its
    // bytes and fingerprint.
    otherJson.replace("Riyaziyyat", "Riyaziyyat 2");
    const QString otherJsonFile = fDir.filePath("other.json"), other = fDir.filePath("other.pqz");
    {
        QFile file(otherJsonFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(otherJson);
    }
    Ok({"project", "build", otherJsonFile, other});
    // The stations get the project without its answer keys: the keys are stored apart, and the
    // fingerprint is the one of the file the stations download.
    const TKeylessProject split = SplitAnswerKeys(ReadAll(project));
    // The SHA-256 of the keyless bytes, in hex: the fingerprint that publish prints and the server
    // stores.
    const QString hash = QCryptographicHash::hash(split.Packed, QCryptographicHash::Sha256).toHex();
    EXPECT_TRUE(Ok({"exam", "publish", "--vault", fVault, "--exam", exam, project}).contains(hash));
    // Where publish stores the exam on the FTP server's disk: this test's folder, QZ_EXAMS, then
    // the organizer and exam IDs.
    const QString published = FtpRoot() + "/pub/" + fTag + "/QZ_EXAMS/" + organizer + "_" + exam;
    TDatabaseSettings admin = AdminSettings();
    admin.Database = fDatabase;
    TDataModuleMain reader([admin] { return admin; }, fDatabase);
    EXPECT_EQ(reader.GetExamProjectHash(exam.toLongLong()), hash);
    // The file store holds the project sealed: it opens with the key stored with the exam.
    const auto sealKey = [&] {
        EXPECT_TRUE(reader.Connect());
        QSqlQuery query(reader.Connection());
        EXPECT_TRUE(query.exec("select SealKey from QZ_ExamSeals where ExamID = " + exam));
        return query.next() ? ExamSeal::KeyFromText(query.value(0).toString()) : QByteArray();
    };
    // Opens the stored file as a sealed project, using whatever key is stored at the moment of the
    // call.
    const auto unsealed = [&] {
        return ExamSeal::Open(ReadAll(published), ExamSeal::spProject, sealKey());
    };
    // The first 64 bytes of the keyless project do not appear in the stored file, so the project
    // is not stored in the clear.
    ASSERT_FALSE(ReadAll(published).contains(split.Packed.mid(0, 64)));
    // Opening the seal gives back the keyless project byte for byte.
    ASSERT_EQ(unsealed(), split.Packed);
    const QByteArray firstKey = sealKey();
    // Inside the seal every question's key is blank.
    {
        TExamTreeBase stations(false);
        stations.LoadFromStreamZip(unsealed());
        int blank = 0;
        // Counts keys that are whitespace but not empty. For example "   " counts, while "" and "A
        // " do not. Each removed key must leave exactly one such blank.
        stations.ForEachDocument([&blank](const TExamDocument& doc) {
            blank += doc.Key().trimmed().isEmpty() && !doc.Key().isEmpty() ? 1 : 0;
        });
        EXPECT_EQ(blank, split.Keys.Keys.size());
    }
    EXPECT_FALSE(split.Keys.Keys.isEmpty());
    for (const TAnswerKey& key : split.Keys.Keys)
        EXPECT_FALSE(key.Key.trimmed().isEmpty()) << key.GUID.ToString().toStdString();
    {
        ASSERT_TRUE(reader.Connect());
        QSqlQuery stored(reader.Connection());
        ASSERT_TRUE(stored.exec("select AnswerKeys from QZ_ExamKeys where EID = " + exam));
        ASSERT_TRUE(stored.next());
        // The keys stored with the exam must be the keys taken out of the project.
        EXPECT_EQ(TAnswerKeys::FromJson(stored.value(0).toString().toUtf8()).Keys, split.Keys.Keys);
    }
    // The organizer's own project is taken for the published one it was made of.
    EXPECT_EQ(Admin({"results", "--vault", fVault, "--project", project, exam}).Status, 0);

    // A publish that cannot store (a read-only FTP account) or names a folder with a line break
    // fails, says the published exam is unchanged, and leaves it and its fingerprint as they were.
    const QStringList filesBefore = FtpFiles(fTag);
    // The same folder, but with the station's FTP account, which cannot store files there.
    const QString readOnly = MakeVault("ro.qvz", fOrganizerUser, "organizer-secret", "pub/" + fTag,
                                       StationFtpSettings());
    // In the C++ source the folder holds a backslash before r and before n. Put unescaped into the
    // vault's JSON, they read as a real carriage return and line feed in the folder name.
    const QString lineBreak =
        MakeVault("crlf.qvz", fOrganizerUser, "organizer-secret", "pub/" + fTag + "\\r\\nx");
    // Both failures must leave the files, the stored fingerprint and the seal key exactly as they
    // were.
    for (const QString& vault : {readOnly, lineBreak}) {
        const TRun run = Admin({"exam", "publish", "--vault", vault, "--exam", exam, other});
        EXPECT_EQ(run.Status, 1);
        EXPECT_TRUE(run.Err.contains("the published exam is unchanged")) << run.Err.toStdString();
        EXPECT_EQ(FtpFiles(fTag), filesBefore);
        EXPECT_EQ(reader.GetExamProjectHash(exam.toLongLong()), hash);
    }
    EXPECT_EQ(sealKey(), firstKey);
    // Publishing again replaces file, fingerprint and keys together: every publish seals anew.
    Ok({"exam", "publish", "--vault", fVault, "--exam", exam, other});
    // The stored file now opens to the second project's keyless bytes.
    EXPECT_EQ(unsealed(), SplitAnswerKeys(ReadAll(other)).Packed);
    // Each publish seals with a new key, even for the same exam.
    EXPECT_NE(sealKey(), firstKey);
    Ok({"exam", "publish", "--vault", fVault, "--exam", exam, project});
    // Publishing the first project again restores the same names and sizes as in the snapshot.
    EXPECT_EQ(FtpFiles(fTag), filesBefore);

    // A project swapped on the file store, or another one named, is not scored with.
    EXPECT_EQ(Admin({"results", "--vault", fVault, "--project", other, exam}).Status, 1);
    {
        QFile file(published);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Overwrites the stored file with the second project, unsealed, as if the file store had
        // been changed directly.
        file.write(ReadAll(other));
    }
    // A plain project (as published before exams were sealed) is named as such; another project
    // sealed under the exam's own keys fails its fingerprint.
    const TRun plain = Admin({"results", "--vault", fVault, exam});
    EXPECT_EQ(plain.Status, 1);
    EXPECT_TRUE(plain.Err.contains("exam " + exam + " is not sealed: publish it again"))
        << plain.Err.toStdString();
    {
        const QByteArray advertKey = [&] {
            QSqlQuery query(reader.Connection());
            EXPECT_TRUE(query.exec("select AdvertKey from QZ_ExamSeals where ExamID = " + exam));
            // The exam's second stored key, read the same way as the seal key.
            return query.next() ? ExamSeal::KeyFromText(query.value(0).toString()) : QByteArray();
        }();
        QFile file(published);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Seals the second project under both of the exam's own keys, so it opens correctly; only
        // its fingerprint can give it away.
        file.write(ExamSeal::Seal({QByteArray(), ReadAll(other)}, {advertKey, sealKey()}));
    }
    const TRun swapped = Admin({"results", "--vault", fVault, exam});
    EXPECT_EQ(swapped.Status, 1);
    EXPECT_TRUE(swapped.Err.contains("does not match the published one"))
        << swapped.Err.toStdString();
    // On a fingerprint mismatch, nothing at all is printed to stdout.
    EXPECT_TRUE(swapped.Out.isEmpty());
    // db init names an exam published before exams were sealed (no keys stored with it).
    EXPECT_TRUE(QSqlQuery(reader.Connection())
                    .exec("delete from QZ_ExamSeals where ExamID = " + exam));
    const TRun init = Admin({"db", "init", "--vault", fRootVault, "--station-user", fStationUser,
                             "--organizer-user", fOrganizerUser});
    // db init on an existing database still succeeds, and only warns about the unsealed exam.
    EXPECT_EQ(init.Status, 0);
    EXPECT_TRUE(init.Out.contains("warning: exam " + exam + " is not sealed: publish it again"))
        << init.Out.toStdString();
    // Publishing again writes new seals, so the following checks see a sealed exam.
    Ok({"exam", "publish", "--vault", fVault, "--exam", exam, project});

    // Initials that would forge a row or colour the terminal are printed escaped; a finished
    // result cannot be declined away.
    const QString ticket =
        Ok({"tickets", "generate", "--vault", fVault, "--exam", exam, "--count", "1"});
    TDataModuleMain station([s = fStation] { return s; }, fDatabase);
    // The initials contain a newline, a tab, a terminal escape sequence and a trailing backslash.
    const TStationApplication evil = ApplyWithTicket(station, "Evil\n999\tForged\x1b[31m\\", ticket,
                                                     organizer.toLongLong(), exam.toLongLong());
    ASSERT_EQ(evil.State, u'a');
    const qint64 seid = evil.Examiner;
    Ok({"accept", "--vault", fVault, QString::number(seid)});
    ASSERT_EQ(station.PollApplication(seid, evil.Secret), u'w');
    ASSERT_EQ(station.StartApplication(seid, evil.Secret).State, u'p');
    // An empty record is enough to move the application to finished.
    ASSERT_TRUE(station.FinishApplication(seid, evil.Secret, QByteArray()));
    for (const QStringList& command :
         {QStringList{"applications", "list", "--vault", fVault, "--exam", exam},
          QStringList{"results", "--vault", fVault, exam}}) {
        const QString out = Ok(command);
        // Only two lines, the header and one row, so the newline in the initials did not start a
        // forged row.
        EXPECT_EQ(out.split('\n').size(), 2) << out.toStdString();
        EXPECT_FALSE(out.contains(QChar(0x1b)));
        // Each control character is printed as a backslash escape, and the backslash itself is
        // doubled.
        EXPECT_TRUE(out.contains("Evil\\n999\\tForged\\x1b[31m\\\\")) << out.toStdString();
    }
    const TRun decline = Admin({"decline", "--vault", fVault, QString::number(seid)});
    // A finished application cannot be declined; its station still polls 'f' afterwards.
    EXPECT_EQ(decline.Status, 1);
    EXPECT_TRUE(decline.Err.contains("finished")) << decline.Err.toStdString();
    EXPECT_EQ(station.PollApplication(seid, evil.Secret), u'f');
}

TEST_F(AdminConsoleTest, ArgumentsAndAccountsThatWouldMisleadAreRefused)
{
    // Bytes that are not UTF-8 would reach the servers as other text.
    QProcess process;
    // The shell passes the program as $0 and the vault as $1, and printf produces "a" followed by
    // a lone 0xFF byte, which never occurs in UTF-8. QProcess alone could not pass that byte,
    // because its arguments are Unicode text.
    process.start("/bin/sh",
                  {"-c", "exec \"$0\" organizer add --vault \"$1\" \"$(printf 'a\\377')\"",
                   POLLARIS_ADMIN_PROGRAM, fVault});
    ASSERT_TRUE(process.waitForFinished(60000));
    // Exit code 2 marks a refused argument, distinct from the status 1 of a command that failed.
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().contains("not UTF-8"));

    // One account for station and organizer would lose the organizer's rights.
    const TRun same = Admin({"db", "init", "--vault", fRootVault, "--station-user", fOrganizerUser,
                             "--organizer-user", fOrganizerUser});
    EXPECT_EQ(same.Status, 1);
    EXPECT_TRUE(same.Err.contains("two different")) << same.Err.toStdString();
    // The refused init left the organizer account working.
    Ok({"organizer", "add", "--vault", fVault, "still-works"});
}

TEST_F(AdminConsoleTest, DeskAcceptsSeveralAtOnceAndAnnulsOnlyWhenConfirmed)
{
    // The desk is a widget, so the test needs an application object first.
    EnsureTestApplication();
    TDataModuleMain station([s = fStation] { return s; }, fDatabase);
    TDeskExam exam;
    ASSERT_NO_FATAL_FAILURE(exam = PublishDeskExam(station, 3));
    const qint64 eid = exam.ID;
    const QList<qint64>& applications = exam.Applications;
    const QStringList& secrets = exam.Secrets;

    // The desk's backend is built from the same vault arguments the console takes.
    QStringList args{"--vault", fVault};
    TAdminServers servers(args);
    TOrganizerDesk desk(servers.NewBackend(), eid);
    // A one-minute refresh interval means reloads during the test only come from explicit Refresh
    // calls.
    desk.SetRefreshInterval(60000);
    Settle(desk);
    ASSERT_EQ(desk.Shown().size(), 3);
    EXPECT_TRUE(desk.Shown()[0].Waiting());

    // Two waiting applications accepted in one action; the stations see it at their next poll.
    desk.SelectIds({applications[0], applications[1]});
    desk.AcceptSelected();
    Settle(desk);
    EXPECT_EQ(station.PollApplication(applications[0], secrets[0]), u'w');
    EXPECT_EQ(station.PollApplication(applications[1], secrets[1]), u'w');
    // The third application was not selected, so it stays 'a'.
    EXPECT_EQ(station.PollApplication(applications[2], secrets[2]), u'a');
    desk.SelectIds({applications[2]});
    desk.DeclineSelected();
    Settle(desk);
    EXPECT_TRUE(station.PollApplication(applications[2], secrets[2]).isNull());

    // The first examinee starts; an annulment asks first and does nothing on No.
    ASSERT_EQ(station.StartApplication(applications[0], secrets[0]).State, u'p');
    desk.Refresh();
    Settle(desk);
    // The declined application is no longer shown, leaving two rows.
    ASSERT_EQ(desk.Shown().size(), 2);
    EXPECT_TRUE(desk.Shown()[0].Running());
    EXPECT_GT(desk.Shown()[0].RemainingSeconds(), 0);
    // The hall live: what the running station last said, and a station that went silent.
    const auto* hall = desk.findChild<QTableWidget*>("DeskTable");
    const auto cell = [&](int row, const QString& header) {
        for (int column = 0; column < hall->columnCount(); ++column)
            if (hall->horizontalHeaderItem(column)->text() == header)
                return hall->item(row, column)->text();
        return QString();
    };
    EXPECT_TRUE(cell(0, "Last heard").startsWith("started "))
        << cell(0, "Last heard").toStdString();
    // Its signals show while the exam still runs.
    ASSERT_EQ(station.StationHeartbeat(applications[0], secrets[0], 3, 1,
                                       R"({"focusLost":2,"focusLostSeconds":7})"),
              u'p');
    desk.Refresh();
    Settle(desk);
    EXPECT_EQ(desk.Shown()[0].Answered, 3);
    EXPECT_EQ(cell(0, "Answered"), "3 (1 flagged)");
    EXPECT_EQ(cell(0, "Signals"), "focus lost 2x, 7 s");
    EXPECT_TRUE(cell(0, "Last heard").endsWith(" ago")) << cell(0, "Last heard").toStdString();
    EXPECT_FALSE(desk.Shown()[0].Silent());
    {
        TDatabaseSettings rootSettings = AdminSettings();
        rootSettings.Database = fDatabase;
        TDataModuleMain root([rootSettings] { return rootSettings; }, fDatabase + "_desk");
        ASSERT_TRUE(root.Connect());
        // Moves every heartbeat 200 seconds into the past. 200 seconds is 0:03:20, and the check
        // accepts any 0:03:2x, since a few seconds may pass before the desk reads it.
        QSqlQuery(root.Connection())
            .exec("update QZ_Heartbeats set HeardDateTime = now(3) - interval 200 second");
    }
    desk.Refresh();
    Settle(desk);
    EXPECT_TRUE(desk.Shown()[0].Silent());
    EXPECT_TRUE(cell(0, "Last heard").startsWith("SILENT, 0:03:2"))
        << cell(0, "Last heard").toStdString();
    EXPECT_TRUE(desk.findChild<QLabel*>()->text().contains("1 stations silent"));
    QStringList asked;
    // Records each question asked, and answers No the first time and Yes from then on.
    desk.Confirm = [&](const QString& question) {
        asked << question;
        return asked.size() > 1;
    };
    desk.SelectIds({applications[0], applications[1]});
    desk.AnnulSelected();
    Settle(desk);
    // After No, nothing was annulled.
    EXPECT_TRUE(desk.Shown()[0].Running());
    desk.SelectIds({applications[0], applications[1]});
    desk.AnnulSelected();
    Settle(desk);
    ASSERT_EQ(asked.size(), 2);
    // The question names only the running examinee: the selected examinee who had not started is
    // not offered for annulment.
    EXPECT_TRUE(asked[0].contains("Examinee 0") && !asked[0].contains("Examinee 1"))
        << asked[0].toStdString();
    EXPECT_EQ(desk.Shown()[0].StateText(), "annulled");
    // The examinee who had not started stays admitted.
    EXPECT_EQ(desk.Shown()[1].StateText(), "admitted");

    // The second examinee finishes with the key as answers; the desk opens the result scored.
    ASSERT_EQ(station.StartApplication(applications[1], secrets[1]).State, u'p');
    TExamTreeBase tree(false);
    // The keyless published project and its separately stored keys; merging them back gives a tree
    // that can be answered with the key.
    const TScoringProject scoring = ScoringProject(servers.Backend(), eid);
    tree.LoadFromStreamZip(scoring.Packed);
    ASSERT_TRUE(scoring.Keys);
    scoring.Keys->MergeInto(tree);
    AnswerWithTheKey(tree);
    TExamCompactAnswers answers;
    answers.Answers.append({TGUID::NewGUID(), "#"});
    tree.MakeCompactAnswers(answers);
    // What the station noticed on the way is shown beside the row and in the results.
    station.StoreExaminerSignals(applications[1], secrets[1],
                                 R"({"focusLost":2,"focusLostSeconds":9,"resumes":1})");
    ASSERT_TRUE(station.FinishApplication(applications[1], secrets[1], answers.SaveToStreamZip()));
    desk.Refresh();
    Settle(desk);
    ASSERT_TRUE(desk.Shown()[1].Finished());
    const auto* table = desk.findChild<QTableWidget*>("DeskTable");
    ASSERT_NE(table, nullptr);
    // The last column holds the signals. Focus losses and restarts are joined with a semicolon.
    EXPECT_EQ(table->item(1, table->columnCount() - 1)->text(), "focus lost 2x, 9 s; restarted 1x");
    // The annulled run never stored signals at a finish: its last heartbeat's stay in view.
    EXPECT_EQ(table->item(0, table->columnCount() - 1)->text(), "focus lost 2x, 7 s");
    if (qEnvironmentVariableIsSet("POLLARIS_SCREENSHOT_DIR")) {
        desk.resize(1180, 260);
        desk.SelectIds({});
        desk.grab().save(qEnvironmentVariable("POLLARIS_SCREENSHOT_DIR") +
                         "/exam-mode-desk-signals.png");
    }
    // The console's results show the same signals, joined with commas.
    EXPECT_TRUE(Ok({"results", "--vault", fVault, QString::number(eid)})
                    .contains("signals: focus lost 2x, 9 s, restarted 1x"));
    QList<qint64> opened;
    desk.OpenResult = [&](const TApplication& application) { opened << application.ID; };
    desk.SelectIds({applications[0], applications[1]});
    desk.OpenSelectedResult();
    // Of the two selected applications, only the finished one is opened.
    EXPECT_EQ(opened, QList<qint64>{applications[1]});
    const auto result = ScoredResult(servers.Backend(), scoring, applications[1]);
    EXPECT_EQ(result->Tree().ResultHeader().Examiner, "Examinee 1");
    // The scored result has every question correct, because the record was the key itself.
    EXPECT_EQ(result->Tree().CorrectCount(), result->Tree().DocumentCount());
    // The annulled application cannot be scored.
    EXPECT_THROW(ScoredResult(servers.Backend(), scoring, applications[0]), EPollarisError);
}

// A server that holds the list for seconds holds no desk: the window paints on meanwhile, and
// the list the server gives at last is shown. (The all-rights account locks the table the list
// is read from, and accepts an application under the lock.)
TEST_F(AdminConsoleTest, SlowServerKeepsTheDeskPainting)
{
    EnsureTestApplication();
    TDataModuleMain station([s = fStation] { return s; }, fDatabase);
    TDeskExam exam;
    ASSERT_NO_FATAL_FAILURE(exam = PublishDeskExam(station, 2));
    QStringList args{"--vault", fVault};
    TAdminServers servers(args);
    TOrganizerDesk desk(servers.NewBackend(), exam.ID);
    // Shown, so the table's viewport really paints.
    desk.show();
    Settle(desk);
    ASSERT_EQ(desk.Shown().size(), 2);
    EXPECT_TRUE(desk.Shown()[0].Waiting());

    TDatabaseSettings rootSettings = AdminSettings();
    rootSettings.Database = fDatabase;
    TDataModuleMain root([rootSettings] { return rootSettings; }, fDatabase + "_lock");
    ASSERT_TRUE(root.Connect());
    QSqlQuery lock(root.Connection());
    // The write lock held by this connection makes any other session that reads QZ_Examiners wait
    // until it is released.
    ASSERT_TRUE(lock.exec("lock tables QZ_Examiners write")) << lock.lastError().text().toStdString();
    // Accepting under the lock is a change the desk can only see once the lock is released.
    ASSERT_TRUE(lock.exec(QString("update QZ_Examiners set Accepted = 1 where ID = %1")
                              .arg(exam.Applications[0])));
    // A short interval makes the desk start a reload that will wait on the lock.
    desk.SetRefreshInterval(100);
    auto* table = desk.findChild<QTableWidget*>("DeskTable");
    ASSERT_NE(table, nullptr);
    TPaintCounter painted(*table->viewport());
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, table->viewport(),
                     [table] { table->viewport()->update(); });
    repaint.start(50);
    QElapsedTimer held;
    held.start();
    // qWait runs the event loop, so paints and timers are handled during the wait.
    while (held.elapsed() < 3000)
        QTest::qWait(20);
    repaint.stop();
    // Still waiting on the server; the window went on all the while.
    EXPECT_TRUE(desk.Busy());
    EXPECT_GE(painted.Count, 20);
    EXPECT_TRUE(desk.Shown()[0].Waiting());

    // Releasing the lock lets the waiting read finish and return the accepted row.
    ASSERT_TRUE(lock.exec("unlock tables"));
    desk.SetRefreshInterval(60000);
    Settle(desk);
    ASSERT_EQ(desk.Shown().size(), 2);
    EXPECT_FALSE(desk.Shown()[0].Waiting());
    // Column 3 of the first row shows the acceptance made under the lock.
    EXPECT_EQ(table->item(0, 3)->text(), "accepted");
    EXPECT_TRUE(desk.Shown()[1].Waiting());
}

// A CSV file as Python's csv module reads it: the rows, each a list of fields.
QList<QStringList> ReadCsv(const QString& fileName)
{
    // Runs Python's csv reader in strict mode, with the utf-8-sig encoding that drops the
    // byte-order mark, and prints the rows as JSON. It needs python3 on the PATH.
    QProcess python;
    python.start("python3", {"-c",
                             "import csv, json, sys\n"
                             "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                             "    print(json.dumps(list(csv.reader(f, strict=True))))",
                             fileName});
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QList<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue& field : row.toArray())
            fields << field.toString();
        rows << fields;
    }
    return rows;
}

// From a teacher's GIFT bank to the item analysis: the bank is imported and published, four
// examinees finish (one late), one record is damaged and one annulled; `stats` analyses what
// `results` scores, and the CSV files read back whole in a real CSV reader.
// The results are read a page of the database at a time: at the seams of the pages no
// application is skipped or read twice, also when the last page is full.
TEST_F(AdminConsoleTest, ResultsVisitEveryApplicationOnceAcrossPages)
{
    const qint64 cid = Ok({"organizer", "add", "--vault", fVault, "paged"}).toLongLong();
    const qint64 eid = Ok({"exam", "create", "--vault", fVault, "--organizer", QString::number(cid),
                           "--title", "Paged", "--minutes", "30", "--key", "Paged123"})
                           .toLongLong();
    // The page size of the backend's result reads; the rows below are sized to it.
    const int page = TSqlOrganizerBackend::ResultPageRows;
    {
        TDatabaseSettings rootSettings = AdminSettings();
        rootSettings.Database = fDatabase;
        TDataModuleMain root([rootSettings] { return rootSettings; }, fDatabase + "_paged");
        ASSERT_TRUE(root.Connect());
        QSqlQuery insert(root.Connection());
        // seq_1_to_N is a sequence table of MariaDB's SEQUENCE engine, yielding 1 to N. It creates
        // 2×page+1 students named T1 and so on.
        ASSERT_TRUE(insert.exec(QString("insert into QZ_Students (Identity, Initials) "
                                        "select concat('T', seq), concat('E', seq) "
                                        "from seq_1_to_%1")
                                    .arg(2 * page + 1)))
            << insert.lastError().text().toStdString();
        // One application is not accepted: 2 pages + 1 in all, exactly 2 full pages accepted.
        ASSERT_TRUE(insert.exec(QString("insert into QZ_Examiners (SID, CID, EID, State, Accepted, "
                                        "Answers) select ID, %1, %2, 'f', Identity <> 'T7', 'x' "
                                        "from QZ_Students")
                                    .arg(cid)
                                    .arg(eid)))
            << insert.lastError().text().toStdString();
    }
    QStringList args{"--vault", fVault};
    TAdminServers servers(args);
    for (const bool all : {true, false}) {
        QList<qint64> visited;
        servers.Backend().ForEachResult(eid, all, [&](const TResultRecord& record) {
            // IDs must rise strictly, which rules out any row read twice across a page seam.
            EXPECT_TRUE(visited.isEmpty() || record.ID > visited.last());
            EXPECT_EQ(record.Answers, "x");
            visited << record.ID;
        });
        // With all, every row: 2×page+1. Without all, the accepted rows only: 2×page.
        EXPECT_EQ(visited.size(), all ? 2 * page + 1 : 2 * page) << all;
    }
}

TEST_F(AdminConsoleTest, StatsAnalyseWhatResultsScore)
{
    const QString organizer = Ok({"organizer", "add", "--vault", fVault, "quorvane"});
    const QString exam =
        Ok({"exam", "create", "--vault", fVault, "--organizer", organizer, "--title",
            "Geography, year 9", "--minutes", "45", "--key", "Stats001"});
    const QString project = fDir.filePath("bank.qz");
    // Imports a GIFT question bank, giving each category its own subject.
    Ok({"project", "import",
        qEnvironmentVariable("POLLARIS_TEST_DATA") + "/import/gift/categories.gift", project,
        "--subject-per-category"});
    Ok({"exam", "publish", "--vault", fVault, "--exam", exam, project});

    // Three questions, keyed A (3 variants), A (3 variants), A (true/false).
    TExamTreeBase tree(false);
    tree.LoadFromFile(project);
    QList<TGUID> guids;
    tree.ForEachDocument([&](TExamDocument& doc) { guids << doc.GUID(); });
    ASSERT_EQ(guids.size(), 3);
    // A station that shuffled the two river questions lists them the other way round.
    const auto record = [&](const QStringList& answers, bool shuffled = false) {
        TExamCompactAnswers compact;
        compact.Answers.append({TGUID::NewGUID(), "#"});
        for (const int i : shuffled ? QList<int>{0, 2, 1} : QList<int>{0, 1, 2})
            compact.Answers.append({guids[i], answers[i]});
        return compact.SaveToStreamZip();
    };

    TDatabaseSettings rootSettings = AdminSettings();
    rootSettings.Database = fDatabase;
    TDataModuleMain root([rootSettings] { return rootSettings; }, fDatabase + "_root");
    ASSERT_TRUE(root.Connect());
    const QDateTime start(QDate(2026, 5, 4), QTime(9, 0));
    // Initials are bound as parameters, so quotes, Cyrillic text and formula-like text are stored
    // exactly as given.
    const auto add = [&](const QString& initials, int minutes, const QByteArray& answers,
                         bool annulled = false) {
        QSqlQuery query(root.Connection());
        ASSERT_TRUE(query.prepare("insert into QZ_Students (Identity, Initials) values ('X', ?)"));
        query.addBindValue(initials);
        ASSERT_TRUE(query.exec());
        const qint64 sid = query.lastInsertId().toLongLong();
        ASSERT_TRUE(query.prepare("insert into QZ_Examiners (SID, CID, EID, State, StartDateTime, "
                                  "FinishDateTime, Answers, Accepted, Annulled) "
                                  "values (?, ?, ?, 'f', ?, ?, ?, 1, ?)"));
        for (const QVariant& value :
             QVariantList{sid, organizer.toLongLong(), exam.toLongLong(), start,
                          start.addSecs(60 * minutes), answers, annulled ? 1 : 0})
            query.addBindValue(value);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    };
    // Scores 3, 2, 1 and 0; the last leaves the second question unanswered.
    add("Əliyev Ə.", 30, record({"A  ", "A  ", "A "}));
    add("Иванов И., \"Ваня\"", 30, record({"A  ", "A  ", " B"}));
    add("Çelik Ş.", 50, record({"A  ", " B ", " B"}, true));
    add("=HYPERLINK(\"x\")", 30, record({" B ", "   ", " B"}));
    add("Damaged", 30, QByteArray("not a zlib stream"));
    add("Annulled", 30, record({"A  ", "A  ", "A "}), true);

    const QString json = fDir.filePath("stats.json"), csv = fDir.filePath("stats.csv"),
                  html = fDir.filePath("stats.html");
    // --late takes the 50-minute finish in. Damaged cannot be scored, and the annulled row is not
    // counted.
    const TRun run = Admin({"stats", "--vault", fVault, "--exam", exam, "--late", "--json", json,
                            "--csv", csv, "--html", html});
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(run.Err.contains("1 answer records could not be scored")) << run.Err.toStdString();
    QFile jsonFile(json);
    ASSERT_TRUE(jsonFile.open(QIODevice::ReadOnly));
    const QJsonObject stats = QJsonDocument::fromJson(jsonFile.readAll()).object();
    EXPECT_EQ(stats["Title"].toString(), "Geography, year 9");
    // Four examinees are scored: the late one is taken in, the annulled one is left out.
    EXPECT_EQ(stats["Examinees"].toInt(), 4);
    EXPECT_EQ(stats["Late"].toInt(), 1);
    EXPECT_TRUE(stats["LateTaken"].toBool());
    EXPECT_EQ(stats["NotScored"].toInt(), 1);
    // The scores 3, 2, 1 and 0 give a mean and median of 1.5.
    EXPECT_DOUBLE_EQ(stats["Mean"].toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(stats["Median"].toDouble(), 1.5);
    // The deviations ±1.5 and ±0.5 square to 5 in total; divided by n−1=3, that gives a variance
    // of 5/3.
    EXPECT_NEAR(stats["StandardDeviation"].toDouble(), std::sqrt(5.0 / 3), 1e-9);
    // The facilities are 0.75, 0.5 and 0.25, so Σp(1−p)=0.625. Dividing by the variance over n=4,
    // which is 1.25, gives KR-20 = 3/2×(1−0.5) = 0.75.
    EXPECT_NEAR(stats["Alpha"].toDouble(), 0.75, 1e-9);
    QList<int> histogram;
    for (const QJsonValue& bin : stats["Histogram"].toArray())
        histogram << bin["Count"].toInt();
    // Each of the four histogram bins holds one score.
    EXPECT_EQ(histogram, (QList<int>{1, 1, 1, 1}));
    const QJsonArray questions = stats["Questions"].toArray();
    ASSERT_EQ(questions.size(), 3);
    EXPECT_EQ(questions[0]["Subject"].toString(), "Mathematics");
    EXPECT_DOUBLE_EQ(questions[0]["Facility"].toDouble(), 0.75);
    EXPECT_NEAR(questions[0]["Discrimination"].toDouble(), 0.75 / std::sqrt(0.75 * 2.75), 1e-9);
    // For the first question, three examinees chose the first variant, one the second and none the
    // third.
    EXPECT_EQ(questions[0]["Chosen"][0].toArray(), (QJsonArray{3, 1, 0}));
    // One of the four left the second question unanswered.
    EXPECT_DOUBLE_EQ(questions[1]["UnansweredShare"].toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(questions[2]["Facility"].toDouble(), 0.25);
    EXPECT_TRUE(questions[1]["Flags"].toArray().isEmpty());

    const QList<QStringList> statsRows = ReadCsv(csv);
    // A header plus one row per question.
    ASSERT_EQ(statsRows.size(), 4);
    EXPECT_EQ(statsRows[0][0], "Number");
    EXPECT_EQ(statsRows[2][1], "Geography / Rivers");
    // Facility is written with three decimals.
    EXPECT_EQ(statsRows[1][6], "0.750");

    QFile page(html);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    // Two charts drawn as inline SVG, with no script in the page.
    EXPECT_EQ(text.count("<svg"), 2);
    EXPECT_FALSE(text.contains("<script"));
    EXPECT_TRUE(text.contains("Geography, year 9"));

    // results --csv: the same rows as the console shows, names intact in any script, quotes and
    // commas kept, and an initials text that a spreadsheet would run as a formula made inert.
    const QString resultsCsv = fDir.filePath("results.csv");
    // Status 1 because the damaged record cannot be scored.
    EXPECT_EQ(Admin({"results", "--vault", fVault, "--csv", resultsCsv, exam}).Status, 1);
    QFile raw(resultsCsv);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // A UTF-8 byte-order mark followed by the header, with lines ending in CRLF.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"
                                 "ID,Initials,"));
    EXPECT_TRUE(bytes.contains("\r\n"));
    const QList<QStringList> rows = ReadCsv(resultsCsv);
    // A header plus five rows: four scored, including the late one marked LATE, and the damaged
    // one; the annulled row is absent.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[1][1], "Əliyev Ə.");
    EXPECT_EQ(rows[1][7], "3");
    EXPECT_EQ(rows[2][1], "Иванов И., \"Ваня\"");
    EXPECT_EQ(rows[3][1], "Çelik Ş.");
    EXPECT_TRUE(rows[3][11].startsWith("LATE")) << rows[3][11].toStdString();
    // A leading apostrophe keeps the initials from being read as a formula by a spreadsheet.
    EXPECT_EQ(rows[4][1], "'=HYPERLINK(\"x\")");
    EXPECT_EQ(rows[4][7], "0");
    // The failed row's score is an empty field in the CSV.
    EXPECT_EQ(rows[5][7], "");
    EXPECT_TRUE(rows[5][11].startsWith("FAILED: ")) << rows[5][11].toStdString();

    // The desk's Statistics button opens the same analysis.
    EnsureTestApplication();
    QStringList args{"--vault", fVault};
    TAdminServers servers(args);
    TOrganizerDesk desk(servers.NewBackend(), exam.toLongLong());
    desk.SetRefreshInterval(60000);
    std::unique_ptr<TStatisticsView> view;
    // The Statistics button calls this hook; it builds a view that analyses the exam's results
    // through the desk's backend.
    desk.OpenStatistics = [&] {
        view = std::make_unique<TStatisticsView>([&](TStatsSource& source) {
            TExamResults results(servers.Backend(), exam.toLongLong(), {}, false);
            return AnalyseResults(results, source);
        });
    };
    Settle(desk);
    auto* button = desk.findChild<QPushButton*>("DeskStatistics");
    ASSERT_TRUE(button);
    desk.show();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(view);
    // The desk leaves the late finish out: scores 3, 2 and 0 remain.
    EXPECT_EQ(view->Stats().Examinees, 3);
    const auto* summary = view->findChild<QLabel*>("StatisticsSummary");
    ASSERT_TRUE(summary);
    EXPECT_TRUE(
        summary->text().contains("3 examinees scored (1 late, left out; 1 records not scored)"))
        << summary->text().toStdString();
    // The facilities are then 2/3, 2/3 and 1/3, so Σp(1−p)=2/3. The variance over 3 of 3, 2 and 0
    // is 14/9. That gives 3/2×(1−(2/3)/(14/9)) ≈ 0.857, shown as 0.86.
    EXPECT_TRUE(summary->text().contains("Cronbach's alpha (KR-20): 0.86"))
        << summary->text().toStdString();
    EXPECT_EQ(view->findChild<QTableWidget*>("StatisticsQuestions")->rowCount(), 3);
}

} // namespace

TEST_F(AdminConsoleTest, AProjectTheStationWouldShowWrongIsPublishedOnlyWhenForced)
{
    const QString organizer = Ok({"organizer", "add", "--vault", fVault, "checked"});
    const QString exam = Ok({"exam", "create", "--vault", fVault, "--organizer", organizer,
                             "--title", "T", "--minutes", "5", "--key", "12345678"});
    // A choice question whose key marks A, C and E.
    const QString project = fDir.filePath("content.pqz");
    // The project contains a choice question whose key marks three answers.
    Ok({"project", "build",
        qEnvironmentVariable("POLLARIS_TEST_DATA") + "/content/three-subjects.json", project});
    const QString published = FtpRoot() + "/pub/" + fTag + "/QZ_EXAMS/" + organizer + "_" + exam;

    // Publishing refuses the project and names the subject, the question and the project show
    // command for it.
    const TRun refused = Admin({"exam", "publish", "--vault", fVault, "--exam", exam, project});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_TRUE(refused.Err.contains("error: Subject \"Riyaziyyat\", question 1 (project show "
                                     "--question 3): the key marks A, C, E"))
        << refused.Err.toStdString();
    EXPECT_TRUE(refused.Err.contains("1 errors in the project (above); the published exam is "
                                     "unchanged"))
        << refused.Err.toStdString();
    // The refused publish stores nothing on the FTP server.
    EXPECT_FALSE(QFile::exists(published));

    // --force publishes despite the errors, and the file appears.
    Ok({"exam", "publish", "--vault", fVault, "--exam", exam, "--force", project});
    EXPECT_TRUE(QFile::exists(published));
}
