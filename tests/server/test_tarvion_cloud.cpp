/*
 * Runs the FTP cloud client against a real server. Each fixture test writes files straight into
 * the served folder under a random base, then downloads, uploads or deletes through TTarvionCloud.
 * It compares the bytes and the progress events a TRecorder collects. The settings reach the
 * client through a lambda called on use, so a throwing lambda shows that setting errors reach the
 * caller. Tests that kill or freeze the server mid-transfer start their own server process group
 * with TPrivateFtpServer, leaving the shared one alone. They pass short timeouts so the client
 * gives up in bounded time.
 */
#include "CloudProgress.h"
#include "PollarisError.h"
#include "ServerTestEnv.h"
#include "TarvionCloud.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QByteArray RandomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // A fixed seed makes every call with the same size give the same bytes, so a failing
    // comparison repeats from run to run.
    QRandomGenerator generator(42);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    // Creates the parent folders first, since the tests write into folders such as <base>/QZ_EXAMS
    // that do not exist yet.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A fatal assertion in this void helper returns from the helper only; the test itself goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so a deleted or never-written remote
    // file compares as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint16 FreePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // sin_port stays zero from the value initialization, so bind lets the kernel pick a free
    // loopback port. getsockname reads it back, and closing the socket leaves the port free to
    // hand to a server, or to leave with nothing listening.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

bool Answers(quint16 port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A completed connect means something listens on the port; a refused one answers false.
    const bool up = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return up;
}

// An FTP server of one test's own, the same program services.sh starts (scripts/ftp-server.sh,
// with the certificate of the running services), for the tests that stop or freeze the server in
// the middle of a transfer. The server is a process group: a signal reaches every session.
class TPrivateFtpServer
{
public:
    // fDir is declared before fPort and fProcess, so its path already exists when the arguments
    // below are built.
    TPrivateFtpServer() : fPort(FreePort())
    {
        // The services folder's tls subfolder holds the server.pem and server.key passed as the
        // last two arguments.
        const QString tls = qEnvironmentVariable("POLLARIS_SERVICES_DIR") + "/tls/";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("POLLARIS_FTP_ORGANIZER_SECRET", "secret");
        env.insert("POLLARIS_FTP_STATION_SECRET", "station-secret");
        fProcess.setProcessEnvironment(env);
        fProcess.setProgram(POLLARIS_FTP_SERVER_SCRIPT);
        fProcess.setArguments({fDir.path(), QString::number(fPort), "user", "station",
                               tls + "server.pem", tls + "server.key"});
        fProcess.setStandardOutputFile(QProcess::nullDevice());
        fProcess.setStandardErrorFile(QProcess::nullDevice());
        fProcess.start();
        // Waits until the port accepts connections, at most 100 tries of 50 ms, about five
        // seconds, then returns either way.
        for (int i = 0; i < 100 && !Answers(fPort); ++i)
            QThread::msleep(50);
    }
    ~TPrivateFtpServer()
    {
        // Resumes a frozen group, kills it and waits for the exit, all before the members are
        // destroyed, so the server is gone when fDir removes its folder.
        Continue();
        Signal(SIGKILL);
        fProcess.waitForFinished();
    }
    TCloudSettings Settings() const
    {
        // The "secret" here is the value the server got as POLLARIS_FTP_ORGANIZER_SECRET. The path
        // "base" is where the interrupted test writes its file, under Root() + "/base".
        return {"127.0.0.1", fPort, "user", "secret", "base", CaFile()};
    }
    QString Root() const { return fDir.path() + "/ftp"; }
    void Kill() { Signal(SIGKILL); }
    void Freeze() { Signal(SIGSTOP); }
    void Continue() { Signal(SIGCONT); }

private:
    void Signal(int signal)
    {
        // processId is 0 when no process runs, so no signal goes then; the negative pid addresses
        // the whole process group.
        if (fProcess.processId() > 0)
            ::kill(-pid_t(fProcess.processId()), signal);
    }

    QTemporaryDir fDir;
    quint16 fPort;
    QProcess fProcess;
};

// Records what a wait window would see.
struct TRecorder : ICloudProgress
{
    QStringList Events;
    // Every count is kept, even when its "work" event was collapsed.
    QList<qint64> Counts;
    QString AskSizeOf; // asked at begin, as the wait window does
    // Stays -2 when AskSizeOf is empty, so a test can tell the question was actually asked.
    qint64 SizeAnswer = -2;
    int Logins = -1; // of the client, at the end
    // Runs inside Work during the client's own transfer, so it can abort the transfer or signal
    // the server mid-transfer.
    std::function<void(TFtpClient&, qint64)> OnWork;

    void WorkBegin(TFtpClient& sender, TWorkMode mode, qint64 max) override
    {
        Events << QString("begin %1 %2").arg(mode == wmRead ? "read" : "write").arg(max);
        // Asks the size through the same client while the transfer is beginning, to check that a
        // nested command works at that moment.
        if (!AskSizeOf.isEmpty())
            SizeAnswer = sender.Size(AskSizeOf);
    }
    void Work(TFtpClient& sender, TWorkMode, qint64 count) override
    {
        // Consecutive Work calls collapse into one "work" entry, so a transfer reads as begin,
        // work, end however many chunks arrived.
        if (Events.last() != "work")
            Events << "work";
        Counts << count;
        if (OnWork)
            OnWork(sender, count);
    }
    void WorkEnd(TFtpClient& sender, TWorkMode mode) override
    {
        Logins = sender.Logins();
        Events << QString("end %1").arg(mode == wmRead ? "read" : "write");
    }
};

class CloudTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_FTP_SERVER();
        // Each test works under a base folder of its own on the shared server.
        fBase = "t" + QString::number(QRandomGenerator::global()->generate64(), 36);
    }
    TTarvionCloud Cloud(const QString& path, ICloudProgress* progress = nullptr)
    {
        TCloudSettings settings = FtpSettings();
        settings.Path = path;
        // The lambda hands back the same copied settings on every call, with the test's own base
        // folder as the path.
        return TTarvionCloud([settings] { return settings; }, progress);
    }

    QString fBase;
};

TEST_F(CloudTest, DownloadReportsProgressInOrder)
{
    // 3 MiB plus 17 bytes, a size that is not a whole number of MiB.
    const QByteArray project = RandomBytes(3 * 1024 * 1024 + 17);
    WriteFile(FtpRoot() + "/" + fBase + "/QZ_EXAMS/12_345", project);
    TRecorder recorder;
    recorder.AskSizeOf = "12_345";
    auto stream = Cloud(fBase, &recorder).DownloadStream("QZ_EXAMS", "12_345");
    EXPECT_EQ(stream->data(), project);
    EXPECT_EQ(stream->pos(), project.size());
    EXPECT_EQ(recorder.SizeAnswer, project.size());
    // The read begins with a maximum of 0; the file's size reaches the recorder only through its
    // own Size question.
    EXPECT_EQ(recorder.Events, QStringList({"begin read 0", "work", "end read"}));
    ASSERT_FALSE(recorder.Counts.isEmpty());
    // Counts never go down, and the last one is the whole file.
    EXPECT_TRUE(std::is_sorted(recorder.Counts.begin(), recorder.Counts.end()));
    EXPECT_EQ(recorder.Counts.last(), project.size());
    // The folder, the size (asked twice) and the retrieval on one connection, with one login.
    EXPECT_EQ(recorder.Logins, 1);

    // A second client without a progress object, through DownLoadFile, gets the same bytes.
    auto again = Cloud(fBase).DownLoadFile("QZ_EXAMS", "12_345");
    EXPECT_EQ(again->data(), project);
}

TEST_F(CloudTest, RemoteFolderRules)
{
    // The folder is joined as path + "/" + folder with no cleanup, e.g. "base/" gives
    // "base//QZ_EXAMS". The table below checks that the server copes with the extra slashes.
    EXPECT_EQ(TTarvionCloud::RemoteFolder("", "QZ_EXAMS"), "/QZ_EXAMS");
    EXPECT_EQ(TTarvionCloud::RemoteFolder("base/", "QZ_EXAMS"), "base//QZ_EXAMS");
    // Every form reaches the same file on the server.
    const QString fileName = "7_8";
    // The file at the server's root carries fBase in its name, so tests sharing that root do not
    // collide.
    WriteFile(FtpRoot() + "/QZ_EXAMS/" + fileName + fBase, "root");
    WriteFile(FtpRoot() + "/" + fBase + "/QZ_EXAMS/" + fileName, "based");
    const struct
    {
        QString Path, File;
        QByteArray Content;
    } cases[] = {
        {"", fileName + fBase, "root"},          {fBase, fileName, "based"},
        {fBase + "/", fileName, "based"},        {"/" + fBase, fileName, "based"},
        {"/" + fBase + "//", fileName, "based"},
    };
    // Each path form is streamed through its own client; the path is printed when a case fails.
    for (const auto& c : cases)
        EXPECT_EQ(Cloud(c.Path).DownloadStream("QZ_EXAMS", c.File)->data(), c.Content)
            << c.Path.toStdString();
}

TEST_F(CloudTest, MissingFileOrFolderGivesEmptyStream)
{
    // The folder exists but 1_1 does not.
    QDir().mkpath(FtpRoot() + "/" + fBase + "/QZ_EXAMS");
    TRecorder recorder;
    auto stream = Cloud(fBase, &recorder).DownloadStream("QZ_EXAMS", "1_1");
    EXPECT_EQ(stream->size(), 0);
    // Begin and end with no work between, so a wait window would open and close.
    EXPECT_EQ(recorder.Events, QStringList({"begin read 0", "end read"}));

    TRecorder noFolder;
    // A missing base folder fails before any transfer begins, so this recorder hears nothing at
    // all.
    EXPECT_EQ(Cloud(fBase + "/missing", &noFolder).DownloadStream("QZ_EXAMS", "1_1")->size(), 0);
    EXPECT_TRUE(noFolder.Events.isEmpty());
}

TEST_F(CloudTest, StoppedServerGivesEmptyStreamAndFalse)
{
    TCloudSettings settings = FtpSettings();
    settings.Port = FreePort(); // nothing listens there
    TRecorder recorder;
    TTarvionCloud cloud([settings] { return settings; }, &recorder);
    // Each operation fails without throwing: an empty stream, false twice, and LastError keeps the
    // message.
    EXPECT_EQ(cloud.DownloadStream("QZ_EXAMS", "1_1")->size(), 0);
    EXPECT_FALSE(cloud.DeleteCloudFile("QZ_EXAMS", "1_1"));
    QBuffer data;
    data.setData("x");
    data.open(QIODevice::ReadOnly);
    EXPECT_FALSE(cloud.UploadStream(data, "QZ_EXAMS", "1_1"));
    EXPECT_FALSE(cloud.LastError().isEmpty());
}

TEST_F(CloudTest, MissingSettingReachesTheCaller)
{
    // The settings lambda throws. The error leaves DownloadStream and DeleteCloudFile as the
    // exception, not as an empty stream or false.
    TTarvionCloud cloud([]() -> TCloudSettings { throw EPollarisError("Item not found"); });
    EXPECT_THROW(cloud.DownloadStream("QZ_EXAMS", "1_1"), EPollarisError);
    EXPECT_THROW(cloud.DeleteCloudFile("QZ_EXAMS", "1_1"), EPollarisError);
}

TEST_F(CloudTest, UploadCreatesFolderAndReplacesFile)
{
    const QString remote = FtpRoot() + "/" + fBase + "/QZ_EXAMS/3_4";
    QByteArray first = RandomBytes(200000);
    QBuffer stream(&first);
    stream.open(QIODevice::ReadOnly);
    TRecorder recorder;
    TTarvionCloud cloud = Cloud(fBase, &recorder);
    // Neither the base folder nor QZ_EXAMS exists yet; the upload creates them, and LastError is
    // printed on failure.
    EXPECT_TRUE(cloud.UploadStream(stream, "QZ_EXAMS", "3_4")) << cloud.LastError().toStdString();
    EXPECT_EQ(ReadFile(remote), first);
    // The write's maximum is the stream's size, 200000, and the last count reaches it.
    EXPECT_EQ(recorder.Events.first(), "begin write 200000");
    EXPECT_EQ(recorder.Events.last(), "end write");
    EXPECT_EQ(recorder.Counts.last(), 200000);

    QByteArray shorter = "new and shorter";
    QBuffer second(&shorter);
    second.open(QIODevice::ReadOnly);
    second.seek(4); // the whole stream is stored
    EXPECT_TRUE(Cloud(fBase).UploadStream(second, "QZ_EXAMS", "3_4"));
    // Replacing the 200000-byte file with these 15 bytes leaves exactly 15 bytes, no tail of the
    // first upload.
    EXPECT_EQ(ReadFile(remote), shorter);
}

TEST_F(CloudTest, DeleteAnswersWhetherTheServerDeleted)
{
    const QString remote = FtpRoot() + "/" + fBase + "/QZ_EXAMS/5_6";
    WriteFile(remote, "gone soon");
    TRecorder recorder;
    EXPECT_TRUE(Cloud(fBase, &recorder).DeleteCloudFile("QZ_EXAMS", "5_6"));
    EXPECT_FALSE(QFile::exists(remote));
    // A delete is reported as a write with a maximum of 0 and no work between.
    EXPECT_EQ(recorder.Events, QStringList({"begin write 0", "end write"}));
    // The file is already gone, so the second delete answers false.
    EXPECT_FALSE(Cloud(fBase).DeleteCloudFile("QZ_EXAMS", "5_6"));
    // A name leading out of the folder also answers false.
    EXPECT_FALSE(Cloud(fBase).DeleteCloudFile("QZ_EXAMS", "../escape"));
}

TEST_F(CloudTest, AbortStopsARunningTransfer)
{
    // 40 MiB, so the transfer is still running when the first chunk arrives.
    const QByteArray project = RandomBytes(40 * 1024 * 1024);
    WriteFile(FtpRoot() + "/" + fBase + "/QZ_EXAMS/9_9", project);
    TRecorder recorder;
    // Aborts from inside the first Work call that has data; what was already received stays in the
    // stream.
    recorder.OnWork = [](TFtpClient& sender, qint64 count) {
        if (count > 0)
            sender.Abort();
    };
    auto stream = Cloud(fBase, &recorder).DownloadStream("QZ_EXAMS", "9_9");
    EXPECT_GT(stream->size(), 0);
    EXPECT_LT(stream->size(), project.size());
    // What arrived is an exact prefix of the file, and the end event still comes.
    EXPECT_EQ(project.left(stream->size()), stream->data());
    EXPECT_EQ(recorder.Events.last(), "end read");
}

// The server dies or freezes in the middle of a transfer: what arrived comes back, in
// bounded time.
TEST(CloudInterruptedTest, ServerStoppedMidTransferGivesPartialStream)
{
    REQUIRE_FTP_SERVER();
    // false kills the group with SIGKILL, true freezes it with SIGSTOP; each round starts a fresh
    // server.
    for (const bool freeze : {false, true}) {
        TPrivateFtpServer server;
        const QByteArray project = RandomBytes(60 * 1024 * 1024);
        WriteFile(server.Root() + "/base/QZ_EXAMS/1_2", project);
        TRecorder recorder;
        // Signals once, at the first count below half the file, then clears itself so later Work
        // calls do nothing.
        recorder.OnWork = [&](TFtpClient&, qint64 count) {
            if (count > 0 && count < project.size() / 2) {
                freeze ? server.Freeze() : server.Kill();
                recorder.OnWork = nullptr;
            }
        };
        // Short low-speed and response times bound the wait on a frozen server, whose connection
        // stays open while nothing arrives. Each round must end within 20 seconds.
        TFtpTimeouts timeouts;
        timeouts.LowSpeedTime = std::chrono::seconds(2);
        timeouts.Response = std::chrono::seconds(3);
        const TCloudSettings settings = server.Settings();
        TTarvionCloud cloud([settings] { return settings; }, &recorder, timeouts);
        QElapsedTimer timer;
        timer.start();
        auto stream = cloud.DownloadStream("QZ_EXAMS", "1_2");
        EXPECT_LT(timer.elapsed(), 20000);
        EXPECT_LT(stream->size(), project.size()) << (freeze ? "frozen" : "killed");
        EXPECT_EQ(project.left(stream->size()), stream->data());
        EXPECT_EQ(recorder.Events.last(), "end read");
    }
}

} // namespace
