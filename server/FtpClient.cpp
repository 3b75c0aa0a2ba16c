#include "FtpClient.h"

#include <QIODevice>
#include <QUrl>
#include <cstring>
#include <curl/curl.h>
#include <mutex>

namespace {

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Frees a curl string list when a step ends.
struct TSlist
{
    curl_slist* List = nullptr;
    ~TSlist() { curl_slist_free_all(List); }
    void Append(const QByteArray& line) { List = curl_slist_append(List, line.constData()); }
};

struct TTransfer
{
    QByteArray* Into = nullptr;
    QIODevice* Source = nullptr;
    const TFtpClient::TProgress* Progress = nullptr;
    const bool* Aborted = nullptr;
    qint64 Received = 0;
    qint64 Reported = 0; // a transfer reports from its first byte on
};

// Passes a new byte count on to the receiver; false stops the transfer.
bool Report(TTransfer& transfer, qint64 done)
{
    if (*transfer.Aborted)
        return false;
    if (done <= transfer.Reported || !transfer.Progress || !*transfer.Progress)
        return true;
    transfer.Reported = done;
    try {
        return (*transfer.Progress)(done) && !*transfer.Aborted;
    } catch (...) {
        return false; // an error of the receiver ends the transfer, never unwinds through curl
    }
}

// While the data keeps coming, curl reads up to a hundred buffers before it calls the progress
// function again: a whole file on a fast link. The receiving side therefore reports every
// ReportStep bytes itself, so the receiver stays responsive and an abort takes hold early.
constexpr qint64 ReportStep = 1024 * 1024;

size_t WriteInto(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<TTransfer*>(user);
    const size_t bytes = size * count;
    try {
        transfer->Into->append(data, qsizetype(bytes));
    } catch (const std::bad_alloc&) {
        return 0; // curl ends the transfer with a write error
    }
    transfer->Received += qint64(bytes);
    if (transfer->Received - transfer->Reported >= ReportStep &&
        !Report(*transfer, transfer->Received))
        return 0;
    return bytes;
}

// Information lines of a step without a body (SIZE, CWD) are not wanted anywhere.
size_t Discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// Counts the server's answers to a login ("230 User ... logged in"), which curl passes on with
// every other answer of the control connection.
size_t CountLogins(char* line, size_t size, size_t count, void* logins)
{
    const size_t bytes = size * count;
    if (bytes >= 4 && std::memcmp(line, "230 ", 4) == 0)
        ++*static_cast<int*>(logins);
    return bytes;
}

size_t ReadFrom(char* buffer, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<TTransfer*>(user);
    const qint64 got = transfer->Source->read(buffer, qint64(size * count));
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

int ReportProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto* transfer = static_cast<TTransfer*>(user);
    return Report(*transfer, transfer->Source ? qint64(uploaded) : qint64(downloaded)) ? 0 : 1;
}

} // namespace

struct TFtpClient::TCurl
{
    CURL* Handle = nullptr;
    ~TCurl()
    {
        if (Handle)
            curl_easy_cleanup(Handle);
    }
};

TFtpClient::TFtpClient(const TCloudSettings& settings, const TFtpTimeouts& timeouts)
    : d(std::make_unique<TCurl>()), fSettings(settings), fTimeouts(timeouts)
{
    InitCurlOnce();
    d->Handle = curl_easy_init();
}

TFtpClient::~TFtpClient() = default;

bool TFtpClient::IsPlainName(const QString& file)
{
    if (file.isEmpty() || file.contains(u'/'))
        return false;
    for (const QChar c : file) {
        if (c < u' ')
            return false;
    }
    return true;
}

QByteArray TFtpClient::Url(const QString& file) const
{
    // The folder travels as one path, decoded by curl and sent in a single CWD; the slash
    // after the authority is not part of it, so "/QZ_EXAMS" stays absolute.
    return "ftp://" + QUrl::toPercentEncoding(fSettings.Host, "[]:") + ':' +
           QByteArray::number(fSettings.Port) + '/' + QUrl::toPercentEncoding(fFolder, "/") + '/' +
           QUrl::toPercentEncoding(file);
}

// Runs the step prepared on the handle; keeps curl's message when it fails.
bool TFtpClient::Perform()
{
    if (fAborted) {
        fLastError = QStringLiteral("Transfer aborted");
        return false;
    }
    if (!d->Handle) {
        fLastError = QStringLiteral("No FTP client");
        return false;
    }
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(d->Handle, CURLOPT_ERRORBUFFER, message);
    const CURLcode result = curl_easy_perform(d->Handle);
    curl_easy_setopt(d->Handle, CURLOPT_ERRORBUFFER, nullptr);
    if (result == CURLE_OK)
        return true;
    if (fAborted) {
        fLastError = QStringLiteral("Transfer aborted");
        return false;
    }
    fLastError = QString::fromUtf8(message[0] ? message : curl_easy_strerror(result));
    if (result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_CACERT_BADFILE ||
        result == CURLE_SSL_CONNECT_ERROR || result == CURLE_USE_SSL_FAILED) {
        const QString ca = fSettings.CaFile.isEmpty()
                               ? QStringLiteral("the system's trusted CAs")
                               : QStringLiteral("the CA in \"%1\"").arg(fSettings.CaFile);
        fLastError = QStringLiteral("The file store %1:%2 could not be verified against %3; no "
                                    "encrypted connection was made (%4)")
                         .arg(fSettings.Host)
                         .arg(fSettings.Port)
                         .arg(ca, fLastError);
    }
    return false;
}

namespace {

// What every step shares, set after a reset that keeps the open connection.
void CommonOptions(CURL* handle, const QByteArray& url, const TCloudSettings& settings,
                   const TFtpTimeouts& timeouts, int* logins)
{
    curl_easy_reset(handle);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, CountLogins);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, logins);
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(handle, CURLOPT_USERNAME, settings.UserName.toUtf8().constData());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, settings.Password.toUtf8().constData());
    curl_easy_setopt(handle, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Discard);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, long(timeouts.Connect.count()));
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(timeouts.Response.count()));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, timeouts.LowSpeedLimit);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, long(timeouts.LowSpeedTime.count()));
    // Explicit FTPS: the login and every listing and transfer travel encrypted, or not at all;
    // the server's certificate must chain to the deployment's CA and name the host.
    curl_easy_setopt(handle, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.CaFile.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, settings.CaFile.toUtf8().constData());
}

} // namespace

bool TFtpClient::IsPlainFolder(const QString& folder)
{
    for (const QChar c : folder) {
        if (c < u' ' || c == QChar(0x7f))
            return false;
    }
    return true;
}

bool TFtpClient::ChangeDir(const QString& folder)
{
    // Kept also when refused, so a later Put refuses too instead of storing elsewhere.
    fFolder = folder;
    fSizes.clear();
    if (!IsPlainFolder(folder)) {
        fLastError = QStringLiteral("Invalid folder name");
        return false;
    }
    CommonOptions(d->Handle, Url({}), fSettings, fTimeouts, &fLogins);
    curl_easy_setopt(d->Handle, CURLOPT_NOBODY, 1L);
    return Perform();
}

qint64 TFtpClient::Size(const QString& file)
{
    if (!IsPlainName(file))
        return -1;
    // Asked again (the progress window and the download's buffer both want it), the size is
    // the one the server gave: one SIZE less on the control connection.
    if (const auto known = fSizes.constFind(file); known != fSizes.cend())
        return *known;
    CommonOptions(d->Handle, Url(file), fSettings, fTimeouts, &fLogins);
    curl_easy_setopt(d->Handle, CURLOPT_NOBODY, 1L);
    if (!Perform())
        return -1;
    curl_off_t size = -1;
    curl_easy_getinfo(d->Handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    if (size >= 0)
        fSizes.insert(file, qint64(size));
    return qint64(size);
}

bool TFtpClient::Get(const QString& file, QByteArray& into, const TProgress& progress)
{
    if (!IsPlainName(file)) {
        fLastError = QStringLiteral("Invalid file name");
        return false;
    }
    TTransfer transfer{&into, nullptr, &progress, &fAborted};
    CommonOptions(d->Handle, Url(file), fSettings, fTimeouts, &fLogins);
    // The retrieval goes on the control connection that changed the folder and asked the size:
    // a second login per download doubled the connections a hall opens to the file store.
    // Receives of up to 512 KB: with curl's default of 16 KB a 50 MB download makes some 10,000
    // receive and poll calls and takes twice as long.
    curl_easy_setopt(d->Handle, CURLOPT_BUFFERSIZE, long(CURL_MAX_READ_SIZE));
    curl_easy_setopt(d->Handle, CURLOPT_WRITEFUNCTION, WriteInto);
    curl_easy_setopt(d->Handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(d->Handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(d->Handle, CURLOPT_XFERINFOFUNCTION, ReportProgress);
    curl_easy_setopt(d->Handle, CURLOPT_XFERINFODATA, &transfer);
    return Perform();
}

bool TFtpClient::Put(QIODevice& source, const QString& file, const TProgress& progress)
{
    fSizes.clear();
    if (!IsPlainName(file)) {
        fLastError = QStringLiteral("Invalid file name");
        return false;
    }
    // A folder that could not be made the working folder must not leave the file somewhere else.
    if (!IsPlainFolder(fFolder)) {
        fLastError = QStringLiteral("Invalid folder name");
        return false;
    }
    TTransfer transfer{nullptr, &source, &progress, &fAborted};
    // An existing file is deleted before the new one is stored; "*" lets the store go on when
    // there was none.
    TSlist before;
    before.Append("*DELE " + file.toUtf8());
    CommonOptions(d->Handle, Url(file), fSettings, fTimeouts, &fLogins);
    curl_easy_setopt(d->Handle, CURLOPT_UPLOAD, 1L);
    // One folder level at a time, so every missing level is created.
    curl_easy_setopt(d->Handle, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_MULTICWD));
    curl_easy_setopt(d->Handle, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR));
    curl_easy_setopt(d->Handle, CURLOPT_PREQUOTE, before.List);
    curl_easy_setopt(d->Handle, CURLOPT_READFUNCTION, ReadFrom);
    curl_easy_setopt(d->Handle, CURLOPT_READDATA, &transfer);
    curl_easy_setopt(d->Handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(source.size() - source.pos()));
    curl_easy_setopt(d->Handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(d->Handle, CURLOPT_XFERINFOFUNCTION, ReportProgress);
    curl_easy_setopt(d->Handle, CURLOPT_XFERINFODATA, &transfer);
    return Perform();
}

bool TFtpClient::Delete(const QString& file)
{
    fSizes.clear();
    if (!IsPlainName(file)) {
        fLastError = QStringLiteral("Invalid file name");
        return false;
    }
    TSlist after;
    after.Append("DELE " + file.toUtf8());
    CommonOptions(d->Handle, Url({}), fSettings, fTimeouts, &fLogins);
    curl_easy_setopt(d->Handle, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(d->Handle, CURLOPT_POSTQUOTE, after.List);
    return Perform();
}

bool TFtpClient::Rename(const QString& from, const QString& to)
{
    fSizes.clear();
    if (!IsPlainName(from) || !IsPlainName(to)) {
        fLastError = QStringLiteral("Invalid file name");
        return false;
    }
    TSlist after;
    after.Append("RNFR " + from.toUtf8());
    after.Append("RNTO " + to.toUtf8());
    CommonOptions(d->Handle, Url({}), fSettings, fTimeouts, &fLogins);
    curl_easy_setopt(d->Handle, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(d->Handle, CURLOPT_POSTQUOTE, after.List);
    return Perform();
}
