// The exam mode on a real X display under a real window manager (run-with-window-manager.sh
// starts both): the locked window stays on top and keeps the focus, the window manager's
// switching keys do not leave it, a focus loss is counted once and reaches the server, and the
// signals survive a SIGKILL of the station. With POLLARIS_SCREENSHOT_DIR set, the display in
// exam mode is kept there as exam-mode-exam.png.
#include "ExamMode.h"
#include "ExamRunFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <csignal>

namespace {

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

WId ActiveWindow()
{
    return WId(RunTool("xdotool", {"getactivewindow"}).toULongLong());
}

// The topmost of the window manager's client windows.
WId TopWindow()
{
    const QString stacking = RunTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    const QString last = stacking.section(u',', -1).section(u'#', -1).trimmed();
    return WId(last.toULongLong(nullptr, 16));
}

// A window of another program, as an examinee might start one; its X window once it shows.
WId StartOtherWindow(QProcess& process, const QString& name)
{
    process.start("xmessage", {"-name", name, "-geometry", "420x160+60+60", "another program"});
    for (int i = 0; i < 100; ++i) {
        const QString found = RunTool("xdotool", {"search", "--onlyvisible", "--classname", name});
        if (!found.isEmpty())
            return WId(found.section(u'\n', 0, 0).toULongLong());
        QTest::qWait(100);
    }
    return 0;
}

TIntegritySignals StoredSignals(TTestDeployment& deployment, qint64 examiner)
{
    const QVariant value =
        deployment.Value("select Signals from QZ_Examiners where ID = ?", {examiner});
    return TIntegritySignals::FromJson(value.toString().toUtf8()).value_or(TIntegritySignals());
}

class ExamModeTest : public ExamRunTest
{
protected:
    void SetUp() override
    {
        fExamModeLocked = true;
        ExamRunTest::SetUp();
        if (QGuiApplication::platformName() != QLatin1StringView("xcb"))
            GTEST_SKIP() << "needs an X display: run by run-with-window-manager.sh";
    }

    // From the start card to the first question, the window active.
    std::unique_ptr<TFormMain> ToExam()
    {
        auto form = CreateForm();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ApplyAndDownload(*form);
        ToFirstQuestion(*form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }
};

TEST_F(ExamModeTest, LockedWindowKeepsTheFocusAndReportsAFocusLossOnce)
{
    auto form = ToExam();
    ASSERT_EQ(Card(*form), ciExamProcess);
    const WId station = form->winId();
    EXPECT_TRUE(form->isFullScreen());
    EXPECT_TRUE(form->windowFlags().testFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
    QTRY_COMPARE(form->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_FALSE(Text(*form, "LabelSignalsNotice").isEmpty());

    // Another program's window comes up: the station stays on top with the focus.
    QProcess other;
    const WId intruder = StartOtherWindow(other, "intruder");
    ASSERT_NE(intruder, WId(0));
    QTest::qWait(1000);
    QTRY_COMPARE(ActiveWindow(), station);
    EXPECT_EQ(TopWindow(), station);

    // The window manager's switching keys reach the station, not the window manager.
    const int lost = form->Road()->Journal().Signals().FocusLost;
    for (const char* keys : {"alt+Tab", "alt+Tab", "super", "ctrl+alt+Right", "ctrl+alt+Left"}) {
        RunTool("xdotool", {"key", keys});
        QTest::qWait(300);
    }
    QTest::qWait(500);
    EXPECT_EQ(ActiveWindow(), station);
    EXPECT_EQ(TopWindow(), station);
    EXPECT_EQ(form->Road()->Journal().Signals().FocusLost, lost) << "the keys never left the station";

    // The focus taken away from outside: counted once, taken back.
    RunTool("xdotool", {"windowactivate", QString::number(intruder)});
    QTest::qWait(1500);
    QTRY_COMPARE(ActiveWindow(), station);
    EXPECT_EQ(form->Road()->Journal().Signals().FocusLost, lost + 1);
    EXPECT_GE(form->Road()->Journal().Signals().FocusLostSeconds, 1);

    // With POLLARIS_SCREENSHOT_DIR set, the whole display as the examinee sees it.
    if (qEnvironmentVariableIsSet("POLLARIS_SCREENSHOT_DIR"))
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            qEnvironmentVariable("POLLARIS_SCREENSHOT_DIR") + "/exam-mode-exam.png");

    // The finish: the signals reach the server, the window is an ordinary one again.
    const qint64 examiner = form->Session().SEID;
    const TIntegritySignals atFinish = form->Road()->Journal().Signals();
    // The station's own dialog shows above the locked window, with the focus: the examinee can
    // answer it.
    fConfirmAnswers.push_back(true);
    Click(*form, "ButtonFinishExam");
    WId dialog = 0, active = 0, top = 0;
    AnswerParametersDialog({1, 0}, true, 800, [&] {
        dialog = QApplication::activeModalWidget()->winId();
        active = ActiveWindow();
        top = TopWindow();
    });
    Tick(*form, 2);
    EXPECT_NE(dialog, WId(0));
    EXPECT_EQ(active, dialog);
    EXPECT_EQ(top, dialog);
    ASSERT_EQ(Card(*form), ciFinish);
    const TIntegritySignals stored = StoredSignals(*fDeployment, examiner);
    EXPECT_EQ(stored.FocusLost, lost + 1);
    EXPECT_EQ(stored, atFinish);
    EXPECT_FALSE(stored.ExamModeOff);
    EXPECT_FALSE(form->isFullScreen());
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(ExamModeTest, PracticeExamIsNotLockedButStillReported)
{
    fExamModeLocked = false;
    auto form = ToExam();
    ASSERT_EQ(Card(*form), ciExamProcess);
    EXPECT_FALSE(form->isFullScreen());
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QProcess other;
    const WId intruder = StartOtherWindow(other, "practice");
    ASSERT_NE(intruder, WId(0));
    RunTool("xdotool", {"windowactivate", "--sync", QString::number(intruder)});
    QTRY_COMPARE(QGuiApplication::applicationState(), Qt::ApplicationInactive);
    // Not locked: the other window keeps the focus until the examinee comes back.
    QTest::qWait(800);
    EXPECT_EQ(ActiveWindow(), intruder);
    RunTool("xdotool", {"windowactivate", "--sync", QString::number(form->winId())});
    QTRY_COMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
    const qint64 examiner = form->Session().SEID;
    Finish(*form, {1, 0});
    const TIntegritySignals stored = StoredSignals(*fDeployment, examiner);
    EXPECT_TRUE(stored.ExamModeOff);
    EXPECT_GE(stored.FocusLost, 1);
}

// One life of a station for SignalsSurviveAKillAndTheResume: to the exam, a focus loss, then it
// waits to be killed.
class KilledExamModeStation : public ExamRunTest
{
protected:
    void SetUp() override
    {
        fFolder = qEnvironmentVariable("POLLARIS_EXAMMODE_LIFE");
        if (fFolder.isEmpty())
            GTEST_SKIP() << "a life of SignalsSurviveAKillAndTheResume, started by it";
        SetUpStation();
        fExamModeLocked = true;
        fProgramFolder = fFolder + "/program";
        fDataFolder = fFolder + "/data";
        fTickInterval = 3600 * 1000;
        const QDateTime now =
            QDateTime::fromString(qEnvironmentVariable("POLLARIS_EXAMMODE_NOW"), Qt::ISODate);
        TStationClock::SetSource([now] { return now; });
    }

    void Say(const char* word)
    {
        QFile file(fFolder + '/' + word);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QString fFolder;
};

TEST_F(KilledExamModeStation, DISABLED_Life)
{
    auto form = CreateForm();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    OpenProposal(*form, false);
    Propose(*form, qEnvironmentVariable("POLLARIS_EXAMMODE_TICKET"));
    ASSERT_EQ(Card(*form), ciWaitAccept);
    for (int i = 0; i < 600 && form->TaskManager()->TaskKind() != tkDownloadExam; ++i) {
        Tick(*form, 1);
        QTest::qWait(20);
    }
    Tick(*form, 1);
    ASSERT_EQ(Card(*form), ciAdvert);
    Click(*form, "ButtonNextAdvert");
    Click(*form, "ButtonNextAdvert");
    Tick(*form, 11);
    ASSERT_EQ(Card(*form), ciExamProcess);
    Say("exam");
    // The parent takes the focus away; the loss is in the journal before the kill.
    for (int i = 0; i < 600 && form->Road()->Journal().Signals().FocusLostSeconds == 0; ++i)
        QTest::qWait(50);
    ASSERT_EQ(form->Road()->Journal().Signals().FocusLost, 1);
    Say("lost");
    for (;;)
        QTest::qWait(100);
}

TEST_F(ExamModeTest, SignalsSurviveAKillAndTheResume)
{
    QTemporaryDir life;
    ASSERT_TRUE(QDir().mkpath(life.filePath("program")));
    fProgramFolder = life.filePath("program");
    WriteVault();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("POLLARIS_EXAMMODE_LIFE", life.path());
    env.insert("POLLARIS_EXAMMODE_TICKET", fTicket);
    env.insert("POLLARIS_EXAMMODE_NOW", fNow.toString(Qt::ISODate));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_filter=KilledExamModeStation.DISABLED_Life", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForStarted());
    const auto waitFor = [&](const char* word) {
        for (int i = 0; i < 600 && !QFile::exists(life.filePath(word)); ++i) {
            fDeployment->Exec("update QZ_Examiners set Accepted = 1 where State = 'a'");
            QTest::qWait(100);
        }
        return QFile::exists(life.filePath(word));
    };
    ASSERT_TRUE(waitFor("exam"));
    QProcess other;
    const WId intruder = StartOtherWindow(other, "killed");
    ASSERT_NE(intruder, WId(0));
    RunTool("xdotool", {"windowactivate", QString::number(intruder)});
    ASSERT_TRUE(waitFor("lost"));
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    other.kill();
    other.waitForFinished();

    // The same examinee on the same machine: the exam resumes with what was noticed before.
    fDataFolder = life.filePath("data");
    auto form = CreateForm();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    OpenProposal(*form, false);
    Propose(*form, fTicket);
    ASSERT_EQ(Card(*form), ciExamProcess);
    const TIntegritySignals resumed = form->Road()->Journal().Signals();
    EXPECT_EQ(resumed.FocusLost, 1);
    EXPECT_GE(resumed.FocusLostSeconds, 1);
    EXPECT_EQ(resumed.Resumes, 1);
    const qint64 examiner = form->Session().SEID;
    Finish(*form, {1, 0});
    ASSERT_EQ(Card(*form), ciFinish);
    const TIntegritySignals stored = StoredSignals(*fDeployment, examiner);
    EXPECT_EQ(stored.FocusLost, 1);
    EXPECT_EQ(stored.Resumes, 1);
}

} // namespace
