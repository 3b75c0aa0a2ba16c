// Servers failing under a running station: the database stopped around the workflow's steps, the
// file store gone in the middle of a download, the disk full while the answer journal is
// written. Each says what the examinee was told and what came back.
#include "AnswerJournal.h"
#include "ExamNodes.h"
#include "ExamRunFixture.h"
#include "FullDisk.h"
#include "PageItems.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <iostream>

namespace {

// What one fault did, for the run's report.
void Report(const char* run, const QString& step, const std::vector<TShownMessage>& messages,
            const QString& outcome)
{
    QStringList texts;
    for (const TShownMessage& message : messages)
        if (message.Kind != mkConfirm) // the examinee's own confirmations
            texts << u'"' + message.Text + u'"';
    std::cout << run << ": " << step.toStdString() << ": told "
              << (texts.isEmpty() ? QStringLiteral("nothing") : texts.join(QStringLiteral(", ")))
                     .toStdString()
              << "; " << outcome.toStdString() << std::endl;
}

class DatabaseFaultTest : public ExamRunTest
{
protected:
    // Stops or starts again the test's database server, through the command faults.sh gives.
    void Database(bool up)
    {
        const QString command = qEnvironmentVariable("POLLARIS_FAULT_SQL_CONTROL");
        ASSERT_FALSE(command.isEmpty());
        QProcess control;
        control.setProcessChannelMode(QProcess::ForwardedChannels);
        control.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"), command + (up ? " start" : " stop")});
        ASSERT_TRUE(control.waitForFinished(60000));
        ASSERT_EQ(control.exitCode(), 0);
        if (up)
            fDeployment->Reconnect();
    }
};

} // namespace

TEST_F(DatabaseFaultTest, DISABLED_DatabaseStoppedAroundEveryStep)
{
    if (qEnvironmentVariable("POLLARIS_FAULT_SQL_CONTROL").isEmpty())
        GTEST_SKIP() << "stops the database server: run by scripts/faults.sh on servers of its own";
    constexpr const char* run = "database run";
    auto form = CreateForm();

    // The exam list.
    Database(false);
    Search(*form, Login, ExKey);
    auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Unable to connect to the server!");
    EXPECT_EQ(Card(*form), ciStart);
    Database(true);
    Search(*form, Login, ExKey);
    EXPECT_TRUE(TakeMessages().empty());
    Report(run, "the exam list", messages,
           Card(*form) == ciSelectExam ? "listed once the server was back" : "NOT listed after");
    ASSERT_EQ(Card(*form), ciSelectExam);

    // The application.
    Click(*form, "ButtonOfferExam");
    Database(false);
    Propose(*form, fTicket);
    messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Unable to connect to the server!");
    EXPECT_EQ(Card(*form), ciSendProposal);
    Database(true);
    Propose(*form, fTicket);
    Report(run, "the application", messages,
           Card(*form) == ciWaitAccept ? "sent again once the server was back" : "NOT sent after");
    ASSERT_EQ(Card(*form), ciWaitAccept);
    const qint64 examiner = form->Session().SEID;

    // The poll for the organizer's decision.
    Database(false);
    Tick(*form, 11);
    messages = TakeMessages();
    const bool polling = form->TaskManager()->TimerActive();
    Database(true);
    fDeployment->Exec("update QZ_Examiners set Accepted = 1 where ID = ?", {examiner});
    if (polling)
        Tick(*form, 11);
    Report(run, "the poll for the acceptance", messages,
           form->TaskManager()->TaskKind() == tkDownloadExam
               ? "the next poll after the server was back saw the acceptance"
               : "the acceptance was NOT seen after");
    EXPECT_FALSE(messages.empty());
    ASSERT_EQ(form->TaskManager()->TaskKind(), tkDownloadExam);

    // The download checks the published fingerprint in the database.
    Database(false);
    Tick(*form, 1);
    messages = TakeMessages();
    EXPECT_FALSE(messages.empty());
    EXPECT_TRUE(form->Ended());
    EXPECT_FALSE(QFile::exists(form->Road()->ResumeFile()));
    Database(true);
    // The examinee starts the station again and applies again: accepted, downloaded.
    form = CreateForm();
    OpenProposal(*form, false);
    Propose(*form, fTicket);
    ASSERT_EQ(Card(*form), ciWaitAccept);
    Tick(*form, 11);
    ASSERT_EQ(form->TaskManager()->TaskKind(), tkDownloadExam);
    Tick(*form, 1);
    Report(run, "the download", messages,
           Card(*form) == ciAdvert ? "nothing loaded; after a restart of the station the "
                                     "application was still accepted and the exam downloaded"
                                   : "NOT downloaded after a restart");
    ASSERT_EQ(Card(*form), ciAdvert);

    // The start of the exam stores the start time.
    Click(*form, "ButtonNextAdvert");
    Click(*form, "ButtonNextAdvert");
    ASSERT_EQ(Card(*form), ciWaitExam);
    Tick(*form, 10);
    Database(false);
    Tick(*form, 1);
    messages = TakeMessages();
    EXPECT_EQ(messages.size(), 1u);
    const bool countsDownAgain =
        Card(*form) == ciWaitExam && form->TaskManager()->TaskKind() == tkWaitExamStart;
    Database(true);
    Tick(*form, 11);
    Report(run, "the start of the exam", messages,
           countsDownAgain && Card(*form) == ciExamProcess && State(examiner) == "p"
               ? "the countdown ran again and the exam started once the server was back"
               : "NOT started after");
    EXPECT_TRUE(countsDownAgain);
    ASSERT_EQ(Card(*form), ciExamProcess);
    EXPECT_EQ(State(examiner), "p");
    EXPECT_TRUE(TakeMessages().empty());

    // Answering needs no server.
    Database(false);
    ClickVariant(*form, 2);
    Click(*form, "ButtonNext");
    ClickVariant(*form, 3);
    Tick(*form, 3);
    messages = TakeMessages();
    Report(run, "answering", messages,
           QStringLiteral("answered %1").arg(Text(*form, "LabelAnsweredCount")));
    EXPECT_TRUE(messages.empty());

    // A restart of the station while the server is down, then again once it is back.
    form.reset();
    form = CreateForm();
    Search(*form, Login, ExKey);
    messages = TakeMessages();
    EXPECT_EQ(Card(*form), ciStart);
    Database(true);
    OpenProposal(*form, false);
    Propose(*form, fTicket);
    Report(run, "a restart of the station", messages,
           Card(*form) == ciExamProcess
               ? QStringLiteral("resumed once the server was back with %1")
                     .arg(Text(*form, "LabelAnsweredCount"))
               : QStringLiteral("NOT resumed"));
    ASSERT_EQ(Card(*form), ciExamProcess);
    const QMap<QString, QString> answers = TreeAnswers(*form->ExamTree());
    EXPECT_EQ(Text(*form, "LabelAnsweredCount"), "Answered: 2");

    // The upload of the finished exam.
    Database(false);
    Finish(*form, {1, 0});
    messages = TakeMessages();
    EXPECT_TRUE(form->CardExamProcess()->UploadPending());
    Database(true);
    Click(*form, "ButtonRetryUpload");
    QMap<QString, QString> stored;
    if (State(examiner) == "f") {
        const QJsonArray record = StoredAnswers(examiner);
        for (qsizetype i = 1; i < record.size(); ++i)
            stored.insert(record[i].toObject()["GUID"].toString(),
                          record[i].toObject()["Answer"].toString());
    }
    Report(run, "the upload", messages,
           Card(*form) == ciFinish && stored == answers
               ? "stored by the retry once the server was back, every answer as given"
               : "NOT stored as given");
    EXPECT_EQ(Card(*form), ciFinish);
    EXPECT_EQ(stored, answers);
    EXPECT_FALSE(QFile::exists(form->Road()->PendingUploadFile()));
}

namespace {

// A port on this machine that nothing listens on yet.
quint16 FreePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

// Sets an environment variable for as long as it lives.
class TEnvironmentValue
{
public:
    TEnvironmentValue(const char* name, const QByteArray& value)
        : fName(name), fOld(qgetenv(name)), fHad(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~TEnvironmentValue()
    {
        if (fHad)
            qputenv(fName, fOld);
        else
            qunsetenv(fName);
    }
    TEnvironmentValue(const TEnvironmentValue&) = delete;
    TEnvironmentValue& operator=(const TEnvironmentValue&) = delete;

private:
    const char* fName;
    QByteArray fOld;
    bool fHad;
};

} // namespace

TEST_F(ExamRunTest, FileStoreStoppedMidDownloadLoadsNothing)
{
    // A file store of this test's own with the same accounts, stopped while the station
    // downloads from it.
    QTemporaryDir root;
    const quint16 port = FreePort();
    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("POLLARIS_FTP_ORGANIZER_SECRET", FtpSettings().Password);
    env.insert("POLLARIS_FTP_STATION_SECRET", StationFtpSettings().Password);
    server.setProcessEnvironment(env);
    const QString tls = qEnvironmentVariable("POLLARIS_SERVICES_DIR") + "/tls/";
    server.start(POLLARIS_FTP_SERVER_SCRIPT,
                 {root.path(), QString::number(port), FtpSettings().UserName,
                  StationFtpSettings().UserName, tls + "server.pem", tls + "server.key"});
    ASSERT_TRUE(server.waitForStarted());
    bool greets = false;
    for (int i = 0; i < 100 && !greets && server.state() == QProcess::Running; ++i) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        greets = probe.waitForConnected(100) && probe.waitForReadyRead(1000) &&
                 probe.readAll().startsWith("220");
        if (!greets)
            QThread::msleep(50);
    }
    ASSERT_TRUE(greets) << server.readAllStandardError().toStdString();

    std::unique_ptr<TFormMain> form;
    {
        const TEnvironmentValue ftpPort("POLLARIS_FTP_PORT", QByteArray::number(port));
        const TEnvironmentValue ftpRoot("POLLARIS_FTP_ROOT",
                                        QFile::encodeName(root.path() + "/ftp"));
        // Some megabytes of media, more than the connection holds on the way.
        auto project = MakeProject();
        QByteArray media(24 << 20, '\0');
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(media.data()),
                                      media.size() / 4);
        auto& page = project->ExamAdvert().AddPage(std::make_unique<TPage>());
        auto image = std::make_unique<TImageItem>();
        image->SetContent(media);
        page.AddItem(std::move(image));
        Publish(*project);
        form = CreateForm();
    }

    // Stopped once the first bytes arrived.
    int stoppedAt = -1;
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* bar = window->findChild<QProgressBar*>("cxProgressBar");
            if (stoppedAt < 0 && bar && window->isVisible() && bar->value() > 0) {
                stoppedAt = bar->value() * 100 / bar->maximum();
                // The server and every session it forked: its process group.
                ::kill(-pid_t(server.processId()), SIGTERM);
                server.waitForFinished(5000);
            }
        }
    });
    stopper.start(1);
    ApplyAndDownload(*form);
    stopper.stop();
    const auto messages = TakeMessages();
    const bool nothingLoaded = form->ExamTree()->NodeCount() == 0 &&
                               !QFile::exists(form->Road()->ResumeFile()) &&
                               Card(*form) != ciAdvert;
    Report("ftp run",
           QStringLiteral("the FTP server stopped at %1% of the download").arg(stoppedAt),
           messages,
           nothingLoaded ? QStringLiteral("nothing loaded, the station ended; the application "
                                          "stays accepted and not started (state '%1') for a "
                                          "restart")
                               .arg(State(form->Session().SEID))
                         : QStringLiteral("the exam WAS loaded"));
    EXPECT_GE(stoppedAt, 0);
    EXPECT_LT(stoppedAt, 100);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Unable to connect to the server!");
    EXPECT_EQ(messages[0].Caption, "Error");
    EXPECT_TRUE(nothingLoaded);
    EXPECT_TRUE(form->Ended());
    EXPECT_EQ(State(form->Session().SEID), "w");
}

TEST_F(ExamRunTest, FullDiskWhileTheJournalIsWrittenKeepsTheLastCopy)
{
    TFullDisk disk;
    fDataFolder = disk.FilePath("data");
    // Enough questions that the journal outgrows the room left.
    fProject = MakeProject(120, 80);
    Publish(*fProject);
    auto form = CreateForm();
    ApplyAndDownload(*form);
    ToFirstQuestion(*form);
    ClickVariant(*form, 2);
    ASSERT_TRUE(form->Road()->Journal().Writer()->Flush());
    const QString journalFile = form->Road()->JournalFile();
    QFile journal(journalFile);
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QByteArray before = journal.readAll();
    journal.close();
    ASSERT_GT(before.size(), TFullDisk::Room);
    EXPECT_TRUE(TakeMessages().empty());

    disk.Fill();
    Click(*form, "ButtonNext");
    ClickVariant(*form, 3);
    Click(*form, "ButtonNext");
    ClickVariant(*form, 4); // told once only
    // The writer's failures reach the window through its event queue.
    EXPECT_FALSE(form->Road()->Journal().Writer()->Flush());
    QCoreApplication::sendPostedEvents();
    const auto messages = TakeMessages();
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QByteArray after = journal.readAll();
    journal.close();
    // What a restart would resume: the exam saved at the start and the last good journal.
    TExamTreeBase resumed(false);
    LoadResumeFile(resumed, form->Road()->ResumeFile());
    TAnswerJournal copy(journalFile);
    const bool applied = copy.Apply(resumed);
    QStringList answers;
    resumed.ForEachDocument(
        [&answers](const TExamDocument& doc) { answers << doc.ExaminerAnswer(); });
    const QStringList leftovers =
        QDir(fDataFolder).entryList(QDir::Files).filter(QStringLiteral(".poljournal."));
    Report("disk run", QStringLiteral("the disk full (%1) at the second answer").arg(disk.How()),
           messages,
           after == before && applied && answers.value(0) == " B   "
               ? QStringLiteral("the previous journal (%1 bytes) survived whole and resumes the "
                                "first answer; %2 temporary files left")
                     .arg(before.size())
                     .arg(leftovers.size())
               : QStringLiteral("the previous journal was NOT kept"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Your answers could not be saved on this computer! Please tell "
                                "the exam organizer.");
    EXPECT_EQ(after, before);
    EXPECT_TRUE(applied) << copy.Error().toStdString();
    EXPECT_EQ(answers.value(0), " B   ");
    EXPECT_EQ(answers.value(1), "     ");
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(u' ').toStdString();
    // The examinee goes on: the answers on the screen stay.
    EXPECT_EQ(Text(*form, "LabelAnsweredCount"), "Answered: 3");
}

// A server that takes eight seconds over a statement holds neither the window nor its clock: the
// station's poll waits on the worker while the waiting card counts on and paints. (The station
// account's statements end at ten seconds on the server.)
TEST_F(ExamRunTest, SlowServerKeepsTheWindowPaintingAndTheClockTicking)
{
    fTickInterval = 100;
    auto form = CreateForm();
    OpenProposal(*form, false);
    Propose(*form, fTicket);
    ASSERT_EQ(Card(*form), ciWaitAccept);
    const qint64 examiner = form->Session().SEID;

    // The organizer's acceptance holds the application's row in an open transaction: the
    // station's poll waits for it inside the server.
    TRawConnection organizer(fDeployment->OrganizerSettings());
    ASSERT_TRUE(organizer.Open()) << organizer.Error().toStdString();
    ASSERT_EQ(organizer.Run("start transaction"), "");
    ASSERT_EQ(
        organizer.Run(
            QStringLiteral("update QZ_Examiners set Accepted = 1 where ID = %1").arg(examiner)),
        "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Road()->Busy() > 0; }, 5000));

    auto* counter = form->findChild<QLabel*>("LabelCounter");
    ASSERT_NE(counter, nullptr);
    int paints = 0;
    TEventCounter painted(*counter, QEvent::Paint, paints);
    QElapsedTimer held;
    held.start();
    QElapsedTimer sinceChange;
    sinceChange.start();
    qint64 longestStill = 0;
    int changes = 0;
    QString shown = counter->text();
    while (held.elapsed() < 8000) {
        QTest::qWait(20);
        if (counter->text() != shown) {
            shown = counter->text();
            ++changes;
            longestStill = std::max(longestStill, sinceChange.restart());
        }
    }
    // The poll is still waiting on the server; the window went on all the while.
    EXPECT_GT(form->Road()->Busy(), 0);
    EXPECT_EQ(Card(*form), ciWaitAccept);
    EXPECT_GE(changes, 40);
    EXPECT_GE(paints, 40);
    EXPECT_LT(longestStill, 2000);

    ASSERT_EQ(organizer.Run("commit"), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Card(*form) == ciAdvert; }, 15000));
    for (const TShownMessage& message : TakeMessages())
        ADD_FAILURE() << "told: " << message.Text.toStdString();
}
