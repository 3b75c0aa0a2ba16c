/*
 * Reads and writes files on the FTP store. Each operation reads the current settings from the
 * source, opens a new TFtpClient with the stored timeouts, changes into "<path>/<folder>", and
 * performs one action. Each one records the client's error in fLastError, which callers read after
 * a false or empty result. TWorkScope wraps a transfer, so an optional progress receiver gets one
 * begin report, reports along the way and one end report. For publishing, StoreTemporary uploads
 * under a unique name, and MoveOver renames that file over the target and checks the size.
 */
#include "TarvionCloud.h"
#include "CloudProgress.h"

#include <QUuid>

namespace {

// Announces the end of a transfer when it goes out of scope, so the receiver hears it also
// after a failure.
class TWorkScope
{
public:
    // The begin report is sent in the constructor, so every scope that reported a begin reports
    // exactly one end.
    TWorkScope(ICloudProgress* progress, TFtpClient& client, TWorkMode mode, qint64 max)
        : fProgress(progress), fClient(client), fMode(mode)
    {
        if (fProgress)
            fProgress->WorkBegin(fClient, fMode, max);
    }
    ~TWorkScope()
    {
        // Exceptions from WorkEnd are swallowed because this runs in a destructor, and throwing
        // during stack unwinding would terminate the program.
        if (fProgress) {
            try {
                fProgress->WorkEnd(fClient, fMode);
            } catch (...) {
                // The end report is best effort: the transfer's outcome stands.
            }
        }
    }
    TWorkScope(const TWorkScope&) = delete;
    TWorkScope& operator=(const TWorkScope&) = delete;

    // With no receiver it returns an empty callback. The lambda captures this, so the callback
    // must not be used after the scope is gone; every shown call uses it only inside the scope.
    TFtpClient::TProgress Reporter() const
    {
        if (!fProgress)
            return {};
        return [this](qint64 done) {
            fProgress->Work(fClient, fMode, done);
            return true;
        };
    }

private:
    ICloudProgress* fProgress;
    TFtpClient& fClient;
    TWorkMode fMode;
};

// Room for the announced size up front saves the copies of a growing buffer. The size is the
// server's word, so it is only a hint and never more than ReserveLimit.
void ReserveForDownload(TFtpClient& client, const QString& file, QByteArray& bytes)
{
    // The limit is 256 MiB.
    constexpr qint64 ReserveLimit = 256 * 1024 * 1024;
    const qint64 size = client.Size(file);
    // A size of zero or less (an unknown size or a failed query) reserves nothing.
    if (size > 0 && size <= ReserveLimit)
        bytes.reserve(size);
}

} // namespace

TTarvionCloud::TTarvionCloud(TCloudSettingsSource settings, ICloudProgress* progress,
                             TFtpTimeouts timeouts)
    : fSettings(std::move(settings)), fProgress(progress), fTimeouts(timeouts)
{
}

QString TTarvionCloud::RemoteFolder(const QString& ftpPath, const QString& uploadFolder)
{
    // For example, path "/pub" and folder "QZ_EXAMS" give "/pub/QZ_EXAMS".
    return ftpPath + u'/' + uploadFolder;
}

std::unique_ptr<QBuffer> TTarvionCloud::DownloadStream(const QString& UploadFolder,
                                                       const QString& _file)
{
    return Download(UploadFolder, _file);
}

std::unique_ptr<QBuffer> TTarvionCloud::DownLoadFile(const QString& UploadFolder,
                                                     const QString& _file)
{
    return Download(UploadFolder, _file);
}

std::unique_ptr<QBuffer> TTarvionCloud::Download(const QString& uploadFolder, const QString& file)
{
    auto result = std::make_unique<QBuffer>();
    result->open(QIODevice::ReadWrite);
    // fSettings is called outside the try, so an exception from the settings source reaches the
    // caller.
    const TCloudSettings settings = fSettings(); // a missing setting reaches the caller
    fLastError.clear();
    QByteArray bytes;
    {
        TFtpClient client(settings, fTimeouts);
        try {
            // If the folder cannot be entered, nothing is downloaded, the result is empty and
            // fLastError holds the client's reason.
            if (client.ChangeDir(RemoteFolder(settings.Path, uploadFolder))) {
                // The receiver asks the server for the size itself when it needs a maximum.
                TWorkScope work(fProgress, client, wmRead, 0);
                ReserveForDownload(client, file, bytes);
                client.Get(file, bytes, work.Reporter());
            }
        } catch (...) {
            // A failing receiver ends the download like a failing server: what arrived stays.
        }
        // The error is copied from the client in every case, so callers test fLastError rather
        // than the size.
        fLastError = client.LastError();
    }
    result->buffer() = std::move(bytes);
    // The buffer is left positioned at its end, so a reader must seek(0) or read through data() or
    // buffer().
    result->seek(result->size());
    return result;
}

bool TTarvionCloud::UploadStream(QIODevice& Stream, const QString& UploadFolder,
                                 const QString& _file)
{
    const TCloudSettings settings = fSettings();
    fLastError.clear();
    TFtpClient client(settings, fTimeouts);
    bool stored = false;
    try {
        client.ChangeDir(RemoteFolder(settings.Path, UploadFolder)); // may be missing yet
        TWorkScope work(fProgress, client, wmWrite, Stream.size());
        // The stream is rewound, so a stream that was partly read still uploads whole. A stream
        // that is not readable, or cannot seek, leaves stored false.
        if (Stream.isReadable() && Stream.seek(0))
            stored = client.Put(Stream, _file, work.Reporter());
    } catch (...) {
        stored = false;
    }
    fLastError = stored ? QString() : client.LastError();
    return stored;
}

bool TTarvionCloud::DeleteCloudFile(const QString& UploadFolder, const QString& _file)
{
    const TCloudSettings settings = fSettings();
    fLastError.clear();
    TFtpClient client(settings, fTimeouts);
    bool deleted = false;
    try {
        if (client.ChangeDir(RemoteFolder(settings.Path, UploadFolder))) {
            // A delete is reported to the receiver as write work, with no maximum.
            TWorkScope work(fProgress, client, wmWrite, 0);
            deleted = client.Delete(_file);
        }
    } catch (...) {
        deleted = false;
    }
    fLastError = deleted ? QString() : client.LastError();
    return deleted;
}

QString TTarvionCloud::StoreTemporary(QIODevice& Stream, const QString& UploadFolder,
                                      const QString& _file)
{
    // The suffix is the first 12 hex digits of a random UUID, for example "7_42.uploading-"
    // followed by 12 digits. Two publishes of the same file therefore upload under different
    // temporary names.
    const QString temporary =
        _file + QStringLiteral(".uploading-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    return UploadStream(Stream, UploadFolder, temporary) ? temporary : QString();
}

bool TTarvionCloud::MoveOver(const QString& UploadFolder, const QString& temporary,
                             const QString& _file, qint64 expectedSize)
{
    const TCloudSettings settings = fSettings();
    fLastError.clear();
    TFtpClient client(settings, fTimeouts);
    bool moved = false;
    try {
        // The size is checked only after a successful rename. A mismatch with no client error gets
        // its own message, e.g. "7_42 has 100 bytes after the rename, not 120".
        if (client.ChangeDir(RemoteFolder(settings.Path, UploadFolder)) &&
            client.Rename(temporary, _file)) {
            const qint64 size = client.Size(_file);
            moved = size == expectedSize;
            if (!moved && client.LastError().isEmpty())
                fLastError = QStringLiteral("%1 has %2 bytes after the rename, not %3")
                                 .arg(_file)
                                 .arg(size)
                                 .arg(expectedSize);
        }
    } catch (...) {
        moved = false;
    }
    // Otherwise the client's error explains the failure: a failed folder change, a failed rename
    // or a failed size query.
    if (!moved && fLastError.isEmpty())
        fLastError = client.LastError();
    return moved;
}
