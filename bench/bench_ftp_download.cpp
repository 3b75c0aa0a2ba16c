// Download of a 50 MB exam project from the FTP server scripts/services.sh starts, against the
// curl program fetching the same file from the same server.
// Target: at least 0.8 x curl's throughput (download time / curl time at most 1.25).
// curl writing to /dev/null keeps nothing; the second baseline, curl writing the file into
// memory (a file on the tmpfs /dev/shm), keeps the bytes as the download does and is shown for
// comparison.
#include "CloudProgress.h"
#include "TarvionCloud.h"
#include "WallClockReport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr qint64 ProjectSize = 50 * 1024 * 1024;
TCloudSettings gSettings;
QString gBase;
QString gNetrc;
QString gCurlOutput;

void PutProject()
{
    gSettings.Host = qEnvironmentVariable("POLLARIS_FTP_HOST");
    gSettings.Port = quint16(qEnvironmentVariable("POLLARIS_FTP_PORT").toUInt());
    gSettings.UserName = qEnvironmentVariable("POLLARIS_FTP_USER");
    gSettings.Password = qEnvironmentVariable("POLLARIS_FTP_PASSWORD");
    gBase = "bench" + QString::number(QRandomGenerator::global()->generate(), 36);
    gSettings.Path = gBase;
    const QString folder = qEnvironmentVariable("POLLARIS_FTP_ROOT") + "/" + gBase + "/QZ_EXAMS";
    QDir().mkpath(folder);
    QByteArray bytes(ProjectSize, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), ProjectSize / 4);
    QFile file(folder + "/1_1");
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// Takes the progress reports in place of the station's wait window.
struct TLastCount : ICloudProgress
{
    qint64 Count = 0;
    void WorkBegin(TFtpClient&, TWorkMode, qint64) override { Count = 0; }
    void Work(TFtpClient&, TWorkMode, qint64 workCount) override { Count = workCount; }
    void WorkEnd(TFtpClient&, TWorkMode) override {}
};

void BM_DownloadStream(benchmark::State& state)
{
    TLastCount progress;
    TTarvionCloud cloud([] { return gSettings; }, &progress);
    for (auto _ : state) {
        auto stream = cloud.DownloadStream("QZ_EXAMS", "1_1");
        if (stream->size() != ProjectSize || progress.Count != ProjectSize)
            state.SkipWithError("incomplete download");
    }
    state.SetBytesProcessed(state.iterations() * ProjectSize);
}
BENCHMARK(BM_DownloadStream)->UseRealTime()->Unit(benchmark::kMillisecond);

void RunCurl(benchmark::State& state, const QString& output)
{
    const QString url =
        QString("ftp://%1:%2/%3/QZ_EXAMS/1_1").arg(gSettings.Host).arg(gSettings.Port).arg(gBase);
    for (auto _ : state) {
        QProcess curl;
        curl.start("curl", {"--silent", "--fail", "--netrc-file", gNetrc, "--output", output, url});
        if (!curl.waitForFinished(60000) || curl.exitCode() != 0)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * ProjectSize);
}

void BM_CurlProgram(benchmark::State& state)
{
    RunCurl(state, "/dev/null");
}
BENCHMARK(BM_CurlProgram)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CurlProgramToMemory(benchmark::State& state)
{
    if (gCurlOutput.isEmpty()) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    RunCurl(state, gCurlOutput);
}
BENCHMARK(BM_CurlProgramToMemory)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariable("POLLARIS_FTP_HOST").isEmpty()) {
        std::puts("POLLARIS_FTP_* not set: start the servers with "
                  "'eval \"$(scripts/services.sh start)\"'");
        return 0;
    }
    PutProject();
    // curl reads the account from a file, so the password is not on its command line.
    QTemporaryDir dir;
    gNetrc = dir.filePath("netrc");
    QFile netrc(gNetrc);
    netrc.open(QIODevice::WriteOnly);
    netrc.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    netrc.write(QString("machine %1 login %2 password %3\n")
                    .arg(gSettings.Host, gSettings.UserName, gSettings.Password)
                    .toUtf8());
    netrc.close();
    QTemporaryDir memoryDir("/dev/shm/pollaris-bench-XXXXXX");
    if (memoryDir.isValid())
        gCurlOutput = memoryDir.filePath("project");

    benchmark::Initialize(&argc, argv);
    TWallClockReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_DownloadStream", "BM_CurlProgram", 1.25,
                        "at least 0.8 x curl's throughput");
    reporter.PrintRatio("BM_DownloadStream", "BM_CurlProgramToMemory", 1.25,
                        "the same against curl keeping the file in memory");
    benchmark::Shutdown();
    QDir(qEnvironmentVariable("POLLARIS_FTP_ROOT") + "/" + gBase).removeRecursively();
    return 0;
}
