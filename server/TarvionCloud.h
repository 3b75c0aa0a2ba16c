#pragma once

#include "FtpClient.h"
#include "ServerSettings.h"

#include <QBuffer>
#include <QString>
#include <memory>

class ICloudProgress;

// The file store: each operation connects, moves to the folder `Ftp_Path` + "/" +
// UploadFolder, transfers or deletes one file and disconnects. Failures of the FTP conversation
// are not raised: downloads return what arrived (possibly nothing), the others answer false.
// A missing setting is raised by the settings source before any connection is tried.
class TTarvionCloud
{
public:
    // progress may be null; it receives begin/work/end of every transfer.
    explicit TTarvionCloud(TCloudSettingsSource settings, ICloudProgress* progress = nullptr,
                           TFtpTimeouts timeouts = {});

    // The file's bytes in a new buffer owned by the caller, positioned after the last byte:
    // the whole file, what arrived before a failure, or nothing.
    std::unique_ptr<QBuffer> DownloadStream(const QString& UploadFolder, const QString& _file);
    // The same download, as the updater uses it.
    std::unique_ptr<QBuffer> DownLoadFile(const QString& UploadFolder, const QString& _file);
    // Stores the whole stream as the file, creating the folder when missing and replacing an
    // existing file; true when the server took all of it.
    bool UploadStream(QIODevice& Stream, const QString& UploadFolder, const QString& _file);
    // True when the server confirmed the deletion.
    bool DeleteCloudFile(const QString& UploadFolder, const QString& _file);

    // The steps of a replacement that never leaves the file missing or half written: the
    // stream goes to a temporary name in the folder, which is then renamed over the file.
    // StoreTemporary answers the temporary name, empty on failure.
    QString StoreTemporary(QIODevice& Stream, const QString& UploadFolder, const QString& _file);
    // Renames the temporary file over _file and checks that _file then has expectedSize bytes.
    bool MoveOver(const QString& UploadFolder, const QString& temporary, const QString& _file,
                  qint64 expectedSize);

    // The remote folder: base folder, "/", content folder, unchanged (an empty base gives an
    // absolute folder, a base ending in "/" a doubled separator).
    static QString RemoteFolder(const QString& ftpPath, const QString& uploadFolder);

    // Why the last operation failed, for a console to show; empty after a success.
    const QString& LastError() const { return fLastError; }

private:
    std::unique_ptr<QBuffer> Download(const QString& uploadFolder, const QString& file);

    TCloudSettingsSource fSettings;
    ICloudProgress* fProgress;
    TFtpTimeouts fTimeouts;
    QString fLastError;
};
