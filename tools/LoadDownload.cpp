/*
 * Times one file's download on the file store two ways. Each turn fetches it first through the
 * station's own client, TTarvionCloud::DownloadStream, then with a bare libcurl transfer, timing
 * each on the steady clock. The first wrong size or error ends the turns and goes into Failure.
 * Speeds are kept only for turns where both downloads succeeded.
 */
#include "LoadDownload.h"
#include "TarvionCloud.h"

#include <QBuffer>
#include <chrono>
#include <curl/curl.h>

namespace {

using TClock = std::chrono::steady_clock;

// Decimal megabytes: 5,000,000 bytes in 2 s give 2.5.
double MegabytesPerSecond(qint64 bytes, TClock::duration took)
{
    return double(bytes) / 1e6 / std::chrono::duration<double>(took).count();
}

// libcurl's write callback. Returning fewer bytes than given would make libcurl abort the
// transfer, so it returns the full count after appending.
size_t Append(char* data, size_t size, size_t count, void* sink)
{
    auto* buffer = static_cast<std::vector<char>*>(sink);
    buffer->insert(buffer->end(), data, data + size * count);
    return size * count;
}

// One retrieval with libcurl's defaults and what the link needs: explicit FTPS checked against
// the deployment's CA, the login, one CWD of the folder. Answers the error, empty on success.
QString CurlDownload(const TCloudSettings& settings, const QString& folder, const QString& file,
                     std::vector<char>& into)
{
    CURL* handle = curl_easy_init();
    if (!handle)
        return QStringLiteral("curl_easy_init failed");
    const QByteArray url = QStringLiteral("ftp://%1:%2/%3/%4")
                               .arg(settings.Host)
                               .arg(settings.Port)
                               .arg(TTarvionCloud::RemoteFolder(settings.Path, folder), file)
                               .toUtf8();
    const QByteArray user = settings.UserName.toUtf8(), password = settings.Password.toUtf8();
    const QByteArray ca = settings.CaFile.toUtf8();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
    // One CWD to the whole folder path, then the retrieval, instead of one CWD per path part.
    curl_easy_setopt(handle, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    // CURLUSESSL_ALL makes the transfer fail unless TLS covers both the control and the data
    // connection.
    curl_easy_setopt(handle, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // Without a CA file, libcurl checks against its default bundle.
    if (!ca.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, ca.constData());
    // Keeps libcurl from using signals for its time-outs.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &into);
    const CURLcode result = curl_easy_perform(handle);
    curl_easy_cleanup(handle);
    return result == CURLE_OK ? QString() : QString::fromUtf8(curl_easy_strerror(result));
}

} // namespace

TDownloadComparison CompareDownloads(const TCloudSettings& settings, const QString& folder,
                                     const QString& file, qint64 bytes, int turns)
{
    TDownloadComparison comparison;
    comparison.Bytes = bytes;
    std::vector<char> sink;
    // Reserved once outside the timed part; clear() keeps the capacity, so no curl turn pays for
    // growing the buffer.
    sink.reserve(std::size_t(bytes));
    TTarvionCloud cloud([settings] { return settings; });
    for (int turn = 0; turn < turns && comparison.Failure.isEmpty(); ++turn) {
        auto start = TClock::now();
        const std::unique_ptr<QBuffer> got = cloud.DownloadStream(folder, file);
        // The station's time includes building the QBuffer it returns.
        const TClock::duration station = TClock::now() - start;
        // A short or failed station download is reported with the client's last error, and no curl
        // run follows in that turn.
        if (got->size() != bytes) {
            comparison.Failure = QStringLiteral("the station's download got %1 of %2 bytes: %3")
                                     .arg(got->size())
                                     .arg(bytes)
                                     .arg(cloud.LastError());
            break;
        }
        sink.clear();
        start = TClock::now();
        const QString failure = CurlDownload(settings, folder, file, sink);
        const TClock::duration curl = TClock::now() - start;
        if (!failure.isEmpty() || qint64(sink.size()) != bytes) {
            comparison.Failure = QStringLiteral("curl got %1 of %2 bytes: %3")
                                     .arg(sink.size())
                                     .arg(bytes)
                                     .arg(failure);
            break;
        }
        comparison.StationMBps.push_back(MegabytesPerSecond(bytes, station));
        comparison.CurlMBps.push_back(MegabytesPerSecond(bytes, curl));
    }
    return comparison;
}
