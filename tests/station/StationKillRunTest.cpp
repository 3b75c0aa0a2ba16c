// The station killed with SIGKILL at random moments of exams and started again each time: every
// answer the examinee saw on the screen comes back, and every result is stored exactly once.
//
// Run by scripts/faults.sh (`--gtest_also_run_disabled_tests`), not by the test run:
//   POLLARIS_FAULT_SEED   the seed of every random choice (the run repeats with it), default 1
//   POLLARIS_FAULT_KILLS  how many kills, default 50
// The parent test plays the organizer (accepts every application) and kills; each life of a
// station is a child process of this program that plays the examinee and logs what it did.
#include "ExamNodes.h"
#include "ExamRunFixture.h"
#include "PageItems.h"
#include "TicketCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <map>
#include <csignal>
#include <iostream>
#include <random>

namespace {

// The moments of an exam where a kill is aimed, in their order.
constexpr std::array<const char*, 5> Phases = {"download", "countdown", "answering", "finish",
                                                "upload"};
// How long after a phase's start the kill may come, in milliseconds.
constexpr std::array<int, 5> PhaseSpread = {60, 400, 1500, 250, 20};

int PhaseIndex(const QString& name)
{
    for (size_t i = 0; i < Phases.size(); ++i)
        if (name == QLatin1StringView(Phases[i]))
            return int(i);
    return -1;
}

// An advert page with a picture of noise: a project of some megabytes, so the download and the
// saving of the exam take a while, as they do for a real exam with pictures.
void AddNoisePage(TBody& body, quint32 seed)
{
    QImage image(900, 900, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto& page = body.AddPage(std::make_unique<TPage>());
    auto item = std::make_unique<TImageItem>();
    item->SetContent(bytes);
    item->SetBounds({0, 0, 900, 900});
    page.AddItem(std::move(item));
}

QString Joined(const QStringList& answers)
{
    return answers.join(u'|');
}

// The examinee's side: one life of a station, from the start card to its end or its kill.
class KilledStation : public ExamRunTest
{
protected:
    void SetUp() override
    {
        fLogFile = qEnvironmentVariable("POLLARIS_KILLRUN_LOG");
        if (fLogFile.isEmpty())
            GTEST_SKIP() << "a life of the kill run, started by StationKilledAtRandomMoments";
        SetUpStation();
        fProgramFolder = qEnvironmentVariable("POLLARIS_KILLRUN_PROGRAM");
        fDataFolder = qEnvironmentVariable("POLLARIS_KILLRUN_DATA");
        // The examinee drives the clock; the station's own timer never fires in a life.
        fTickInterval = 3600 * 1000;
        fRandom.seed(qEnvironmentVariable("POLLARIS_KILLRUN_SEED").toUInt());
        fLog.setFileName(fLogFile);
        ASSERT_TRUE(fLog.open(QIODevice::WriteOnly | QIODevice::Append));
    }

    // One line, in the file before the next step: a kill loses at most what follows it.
    void Log(const QString& line)
    {
        fLog.write((line + u'\n').toUtf8());
        fLog.flush();
    }

    // A person's pause, the window kept alive.
    void Pause(int from, int to)
    {
        QElapsedTimer timer;
        timer.start();
        const int wait = std::uniform_int_distribution<int>(from, to)(fRandom);
        while (timer.elapsed() < wait) {
            QApplication::processEvents();
            QThread::msleep(2);
        }
    }

    QStringList Answers(TFormMain& form)
    {
        QStringList answers;
        form.ExamTree()->ForEachDocument(
            [&answers](const TExamDocument& doc) { answers << doc.ExaminerAnswer(); });
        return answers;
    }

    QFile fLog;
    QString fLogFile;
    std::mt19937 fRandom;
};

} // namespace

TEST_F(KilledStation, DISABLED_Life)
{
    Log(QStringLiteral("life"));
    auto form = CreateForm();
    OpenProposal(*form, false);
    Propose(*form, qEnvironmentVariable("POLLARIS_KILLRUN_TICKET"),
            qEnvironmentVariable("POLLARIS_KILLRUN_INITIALS"));
    if (Card(*form) == ciSendProposal) {
        // Stored before the last kill: the application says so and the station stays.
        const auto messages = TakeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Text, "The exam you chose has already ended for you!");
        Log(QStringLiteral("ended"));
        return;
    }
    if (Card(*form) == ciWaitAccept) {
        // Polls until the organizer accepts, then the download.
        for (int i = 0; i < 2000 && form->TaskManager()->TaskKind() != tkDownloadExam; ++i) {
            Tick(*form, 1);
            Pause(1, 3);
        }
        ASSERT_EQ(form->TaskManager()->TaskKind(), tkDownloadExam);
        Log(QStringLiteral("phase download"));
        Tick(*form, 1);
        ASSERT_EQ(Card(*form), ciAdvert);
        Log(QStringLiteral("phase countdown"));
        for (int i = 0; i < 10 && Card(*form) == ciAdvert; ++i) {
            Pause(5, 40);
            Click(*form, "ButtonNextAdvert");
        }
        for (int i = 0; i < 20 && Card(*form) != ciExamProcess; ++i) {
            Pause(5, 30);
            Tick(*form, 1);
        }
    }
    ASSERT_EQ(Card(*form), ciExamProcess) << "card " << Card(*form);
    EXPECT_TRUE(TakeMessages().empty());
    QStringList guids;
    form->ExamTree()->ForEachDocument(
        [&guids](const TExamDocument& doc) { guids << doc.GUID().ToString(); });
    Log(QStringLiteral("questions ") + Joined(guids));
    Log(QStringLiteral("resumed ") + Joined(Answers(*form)));

    if (!form->CardExamProcess()->UploadPending()) {
        Log(QStringLiteral("phase answering"));
        const int steps = std::uniform_int_distribution<int>(3, 10)(fRandom);
        for (int step = 0; step < steps; ++step) {
            const int question = std::uniform_int_distribution<int>(0, int(guids.size()) - 1)(fRandom);
            const int variant = std::uniform_int_distribution<int>(1, 5)(fRandom);
            form->ExamRun()->ExamCard().GoToQuestion(question);
            Log(QStringLiteral("intent %1 %2").arg(question).arg(variant));
            ClickVariant(*form, variant);
            Log(QStringLiteral("done %1 %2").arg(question).arg(Answers(*form)[question]));
            Pause(10, 120);
            if (step % 3 == 2)
                Tick(*form, 1); // the exam's clock
        }
        Log(QStringLiteral("finishing ") + Joined(Answers(*form)));
        Log(QStringLiteral("phase finish"));
        fConfirmAnswers.push_back(true);
        Click(*form, "ButtonFinishExam");
        ASSERT_EQ(form->TaskManager()->TaskKind(), tkExamFinihshed);
        AnswerParametersDialog({1, 0}, true,
                               std::uniform_int_distribution<int>(150, 400)(fRandom),
                               [this] { Log(QStringLiteral("phase upload")); });
        Tick(*form, 2);
    } else {
        Log(QStringLiteral("phase upload"));
        Click(*form, "ButtonRetryUpload");
    }
    ASSERT_EQ(Card(*form), ciFinish);
    Log(QStringLiteral("finished"));
}

namespace {

// What a log of lives tells, checked line by line.
struct TLogCheck
{
    QStringList Guids;
    QStringList Expected;
    int Checked = 0;
    QStringList Lost;

    // The resumed answers against what the examinee saw; the answer of a click the kill cut
    // short may have reached the journal or not.
    void Compare(const QStringList& answers, int inFlight, int variant, const char* when)
    {
        if (Expected.isEmpty())
            Expected = QStringList(answers.size(), QString());
        for (qsizetype q = 0; q < answers.size(); ++q) {
            ++Checked;
            const QString& expected = q < Expected.size() ? Expected[q] : QString();
            if (answers[q] == expected)
                continue;
            // The click cut short changed its own cell (choosing one variant of a single choice
            // clears the one chosen before) or nothing.
            if (q == inFlight && variant >= 1 && answers[q].size() >= variant &&
                expected.size() >= variant && answers[q][variant - 1] != expected[variant - 1])
                continue;
            if (expected.isEmpty() && answers[q].trimmed().isEmpty())
                continue; // a fresh exam's blanks
            Lost << QStringLiteral("%1: question %2 expected '%3', found '%4'")
                        .arg(when)
                        .arg(q + 1)
                        .arg(expected, answers[q]);
        }
        Expected = answers;
    }

    void Read(const QString& fileName)
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return;
        int inFlight = -1;
        int variant = 0;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            const QString word = line.section(u' ', 0, 0);
            const QString rest = line.section(u' ', 1);
            if (word == QLatin1StringView("questions")) {
                Guids = rest.split(u'|');
            } else if (word == QLatin1StringView("resumed")) {
                Compare(rest.split(u'|'), inFlight, variant, "after a restart");
                inFlight = -1;
            } else if (word == QLatin1StringView("intent")) {
                inFlight = line.section(u' ', 1, 1).toInt();
                variant = line.section(u' ', 2, 2).toInt();
            } else if (word == QLatin1StringView("done")) {
                const int q = line.section(u' ', 1, 1).toInt();
                if (q >= 0 && q < Expected.size())
                    Expected[q] = line.section(u' ', 2);
                inFlight = -1;
            } else if (word == QLatin1StringView("finishing")) {
                Compare(rest.split(u'|'), -1, 0, "at the finish");
            }
        }
    }
};

// The phase of the last life in the log, and whether that life ended on its own.
QString LastPhase(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString phase;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line == QLatin1StringView("life"))
            phase = QStringLiteral("apply");
        else if (line.startsWith(QLatin1StringView("phase ")))
            phase = line.mid(6);
        else if (line == QLatin1StringView("finished") || line == QLatin1StringView("ended"))
            phase = QStringLiteral("after the result");
    }
    return phase;
}

} // namespace

TEST_F(ExamRunTest, DISABLED_StationKilledAtRandomMoments)
{
    const quint32 seed =
        qEnvironmentVariableIsSet("POLLARIS_FAULT_SEED") ? qEnvironmentVariable("POLLARIS_FAULT_SEED").toUInt() : 1;
    const int kills = qEnvironmentVariableIsSet("POLLARIS_FAULT_KILLS")
                          ? qEnvironmentVariableIntValue("POLLARIS_FAULT_KILLS")
                          : 50;
    std::mt19937 random(seed);
    QElapsedTimer clock;
    clock.start();

    auto project = MakeProject(7, 5);
    AddNoisePage(project->ExamAdvert(), seed);
    Publish(*project);
    // Every change of the stored answers or finish, counted by the database itself.
    fDeployment->Exec("create table FaultUploads (ID bigint auto_increment primary key, "
                      "Examiner bigint not null, State varchar(1), Size bigint)");
    fDeployment->Exec("create trigger FaultUploadsCount after update on QZ_Examiners for each row "
                      "begin if not (NEW.Answers <=> OLD.Answers) or "
                      "(NEW.State = 'f' and not (OLD.State <=> 'f')) then "
                      "insert into FaultUploads (Examiner, State, Size) "
                      "values (NEW.ID, NEW.State, length(NEW.Answers)); end if; end");
    WriteVault();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());

    std::map<QString, int> hits;
    int uploadKillsStored = 0;
    int done = 0;
    int exams = 0;
    int lives = 0;
    int answersChecked = 0;
    int uploadsCounted = 0;
    QStringList lost;
    QStringList failures;
    while (done < kills) {
        ++exams;
        const QString ticket = NewTicketNumber();
        fDeployment->Exec("insert into QZ_Tickets (CID, EID, Code) values (?, ?, ?)",
                          {fOrganizer, fExam, ticket});
        const QString initials = QStringLiteral("Examinee %1").arg(exams);
        const QString folder = work.filePath(QStringLiteral("exam%1").arg(exams));
        const QString log = folder + "/log";
        ASSERT_TRUE(QDir().mkpath(folder + "/data"));
        // The moments aimed at in this exam, in order.
        const int planned = std::min(kills - done, std::uniform_int_distribution<int>(1, 5)(random));
        std::vector<int> targets;
        for (int i = 0; i < planned; ++i)
            targets.push_back(std::uniform_int_distribution<int>(0, int(Phases.size()) - 1)(random));
        std::sort(targets.begin(), targets.end());

        bool ended = false;
        for (size_t life = 0; !ended; ++life) {
            ++lives;
            ASSERT_LT(life, targets.size() + 5) << "exam " << exams << " never ends";
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("POLLARIS_KILLRUN_LOG", log);
            env.insert("POLLARIS_KILLRUN_PROGRAM", fProgramDir.path());
            env.insert("POLLARIS_KILLRUN_DATA", folder + "/data");
            env.insert("POLLARIS_KILLRUN_TICKET", ticket);
            env.insert("POLLARIS_KILLRUN_INITIALS", initials);
            env.insert("POLLARIS_KILLRUN_SEED", QString::number(random()));
            env.insert("QT_QPA_PLATFORM", "offscreen");
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {"--gtest_filter=KilledStation.DISABLED_Life",
                         "--gtest_also_run_disabled_tests"});
            const qint64 logBefore = QFileInfo(log).size();
            ASSERT_TRUE(child.waitForStarted());
            const bool kill = life < targets.size();
            const int target = kill ? targets[life] : -1;
            QElapsedTimer waited;
            waited.start();
            bool reached = false;
            qint64 accepted = -1000;
            while (child.state() == QProcess::Running && waited.elapsed() < 180000) {
                // The organizer accepts whatever waits, a few times a second.
                if (waited.elapsed() - accepted >= 100) {
                    accepted = waited.elapsed();
                    fDeployment->Exec("update QZ_Examiners set Accepted = 1 "
                                      "where Accepted = 0 and State = 'a'");
                }
                if (kill) {
                    // The life's phase, or a later one once the run is past the target.
                    QFile file(log);
                    const QByteArray all =
                        file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                    const QByteArray thisLife = all.mid(logBefore);
                    int reachedPhase = -1;
                    for (const QByteArray& line : thisLife.split('\n'))
                        if (line.startsWith("phase "))
                            reachedPhase = PhaseIndex(QString::fromUtf8(line.mid(6)));
                    if (reachedPhase >= target) {
                        reached = true;
                        break;
                    }
                }
                child.waitForFinished(3);
            }
            if (kill && reached && child.state() == QProcess::Running) {
                QThread::msleep(ulong(std::uniform_int_distribution<int>(
                    0, PhaseSpread[size_t(target)])(random)));
                // A kill aimed past the exam's end is not made: the life ends on its own.
                if (LastPhase(log) == QLatin1StringView("after the result")) {
                    child.waitForFinished(60000);
                    ended = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
                    if (!ended)
                        failures << QStringLiteral("exam %1: a life failed").arg(exams);
                    break;
                }
                ::kill(pid_t(child.processId()), SIGKILL);
                child.waitForFinished(10000);
                const QString phase = LastPhase(log);
                ++hits[phase];
                ++done;
                if (phase == QLatin1StringView("upload") &&
                    fDeployment->Value("select count(*) from FaultUploads f join QZ_Examiners e "
                                       "on e.ID = f.Examiner join QZ_Students s on s.ID = e.SID "
                                       "where s.Identity = ?",
                                       {ticket})
                            .toInt() > 0)
                    ++uploadKillsStored;
                continue;
            }
            if (child.state() == QProcess::Running) {
                ::kill(pid_t(child.processId()), SIGKILL);
                child.waitForFinished(10000);
                failures << QStringLiteral("exam %1: a life hung").arg(exams);
                break;
            }
            if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
                failures << QStringLiteral("exam %1: a life failed:\n%2")
                                .arg(exams)
                                .arg(QString::fromLocal8Bit(child.readAll().right(4000)));
                break;
            }
            ended = true;
        }

        // What the examinee saw against what the database holds.
        TLogCheck check;
        check.Read(log);
        answersChecked += check.Checked;
        for (const QString& item : check.Lost)
            lost << QStringLiteral("exam %1, %2").arg(exams).arg(item);
        if (!check.Lost.isEmpty()) {
            QFile file(log);
            if (file.open(QIODevice::ReadOnly))
                lost << QStringLiteral("exam %1's log:\n%2").arg(exams).arg(QString::fromUtf8(file.readAll()));
        }
        const qint64 examiner =
            fDeployment
                ->Value("select e.ID from QZ_Examiners e join QZ_Students s on s.ID = e.SID "
                        "where s.Identity = ?",
                        {ticket})
                .toLongLong();
        const int uploads =
            fDeployment->Value("select count(*) from FaultUploads where Examiner = ?", {examiner})
                .toInt();
        uploadsCounted += uploads;
        if (!ended)
            continue;
        if (State(examiner) != "f" || uploads != 1) {
            failures << QStringLiteral("exam %1: state %2, %3 uploads")
                            .arg(exams)
                            .arg(State(examiner))
                            .arg(uploads);
            continue;
        }
        const QJsonArray stored = StoredAnswers(examiner);
        QMap<QString, QString> byGuid;
        for (qsizetype i = 1; i < stored.size(); ++i)
            byGuid.insert(stored[i].toObject()["GUID"].toString(),
                          stored[i].toObject()["Answer"].toString());
        for (qsizetype q = 0; q < check.Guids.size(); ++q) {
            ++answersChecked;
            const QString expected = q < check.Expected.size() ? check.Expected[q] : QString();
            if (byGuid.value(check.Guids[q]) != expected)
                lost << QStringLiteral("exam %1, stored: question %2 expected '%3', found '%4'")
                            .arg(exams)
                            .arg(q + 1)
                            .arg(expected, byGuid.value(check.Guids[q]));
        }
    }

    QStringList perPhase;
    for (const char* phase : Phases)
        perPhase << QStringLiteral("%1 %2").arg(phase).arg(hits[phase]);
    if (hits.count("after the result"))
        perPhase << QStringLiteral("after the result %1").arg(hits["after the result"]);
    std::cout << QStringLiteral("kill run: seed %1, %2 kills (%3); %4 upload kills came after the "
                                "answers were stored; %5 exams, %6 station lives; %7 answers "
                                "checked, %8 lost; %9 uploads counted in the database for %10 "
                                "exams; %11 s")
                     .arg(seed)
                     .arg(done)
                     .arg(perPhase.join(QStringLiteral(", ")))
                     .arg(uploadKillsStored)
                     .arg(exams)
                     .arg(lives)
                     .arg(answersChecked)
                     .arg(lost.size())
                     .arg(uploadsCounted)
                     .arg(exams)
                     .arg(clock.elapsed() / 1000)
                     .toStdString()
              << std::endl;
    EXPECT_TRUE(lost.isEmpty()) << lost.join(u'\n').toStdString();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}
