// Download of a 50 MB exam project from the FTP server scripts/services.sh starts, against
// libcurl fetching the same file from the same server in this process, into memory as the
// download keeps it: one handle made once, a new connection and login per download as the
// program makes them (over TLS, as the file store requires), the bytes appended to a buffer
// reserved once.
// Target: at least 0.8 x curl's throughput (download time / curl time at most 1.25). Wall time:
// both wait on the network.
#include "CloudProgress.h"
#include "TarvionCloud.h"
#include "WallClockReport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <cstdio>
#include <curl/curl.h>

namespace {

constexpr qint64 ProjectSize = 50 * 1024 * 1024;
TCloudSettings gSettings;
QString gBase;

void PutProject()
{
    gSettings.Host = qEnvironmentVariable("POLLARIS_FTP_HOST");
    gSettings.Port = quint16(qEnvironmentVariable("POLLARIS_FTP_PORT").toUInt());
    gSettings.UserName = qEnvironmentVariable("POLLARIS_FTP_USER");
    gSettings.Password = qEnvironmentVariable("POLLARIS_FTP_PASSWORD");
    gSettings.CaFile = qEnvironmentVariable("POLLARIS_CA_FILE");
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

size_t AppendToBuffer(char* data, size_t size, size_t count, void* buffer)
{
    static_cast<QByteArray*>(buffer)->append(data, qsizetype(size * count));
    return size * count;
}

void BM_Libcurl(benchmark::State& state)
{
    const QByteArray url = QString("ftp://%1:%2/%3/QZ_EXAMS/1_1")
                               .arg(gSettings.Host)
                               .arg(gSettings.Port)
                               .arg(gBase)
                               .toUtf8();
    const QByteArray user = gSettings.UserName.toUtf8(), password = gSettings.Password.toUtf8();
    QByteArray buffer;
    buffer.reserve(ProjectSize);
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    // The file store speaks explicit FTPS only, its certificate checked as the station checks it.
    const QByteArray ca = gSettings.CaFile.toUtf8();
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendToBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &buffer);
    for (auto _ : state) {
        buffer.resize(0);
        if (curl_easy_perform(curl) != CURLE_OK || buffer.size() != ProjectSize)
            state.SkipWithError("curl failed");
    }
    curl_easy_cleanup(curl);
    state.SetBytesProcessed(state.iterations() * ProjectSize);
}
BENCHMARK(BM_Libcurl)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariable("POLLARIS_FTP_HOST").isEmpty()) {
        std::puts("POLLARIS_FTP_* not set: start the servers with "
                  "'eval \"$(scripts/services.sh start)\"'");
        return 0;
    }
    PutProject();
    curl_global_init(CURL_GLOBAL_DEFAULT);

    benchmark::Initialize(&argc, argv);
    TWallClockReporter reporter;
    PrintLoadAverage("before");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintLoadAverage("after");
    reporter.PrintRatio("BM_DownloadStream", "BM_Libcurl", 1.25,
                        "at least 0.8 x curl's throughput");
    benchmark::Shutdown();
    curl_global_cleanup();
    QDir(qEnvironmentVariable("POLLARIS_FTP_ROOT") + "/" + gBase).removeRecursively();
    return 0;
}
