#pragma once

#include "ServerSettings.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <chrono>
#include <functional>

class QIODevice;

// How long a file-store conversation may stall before it is given up.
struct TFtpTimeouts
{
    std::chrono::seconds Connect{15};  // until the control connection is up
    std::chrono::seconds Response{30}; // for each answer of the server
    // A transfer slower than LowSpeedLimit bytes per second for LowSpeedTime is broken off.
    long LowSpeedLimit = 1;
    std::chrono::seconds LowSpeedTime{30};
};

// One FTP session over libcurl: passive data connections, binary transfers, one control
// connection (one login) reused by every step until the client is destroyed. Folders are changed with one
// CWD of the whole folder text, so absolute folders and doubled separators reach the server as
// given. Steps answer false (or -1) on failure; LastError() tells why.
class TFtpClient
{
public:
    // Called with the bytes moved so far; answering false stops the transfer.
    using TProgress = std::function<bool(qint64)>;

    TFtpClient(const TCloudSettings& settings, const TFtpTimeouts& timeouts);
    ~TFtpClient();
    TFtpClient(const TFtpClient&) = delete;
    TFtpClient& operator=(const TFtpClient&) = delete;

    // Connects and logs in on first use, then makes folder the working folder.
    bool ChangeDir(const QString& folder);
    // The size of a file of the working folder (FTP SIZE); -1 when unknown.
    qint64 Size(const QString& file);
    // Retrieves a file of the working folder, appending to `into` as bytes arrive.
    bool Get(const QString& file, QByteArray& into, const TProgress& progress);
    // Stores the rest of `source` as a file of the working folder, replacing an existing one;
    // the folder is created when missing.
    bool Put(QIODevice& source, const QString& file, const TProgress& progress);
    // Deletes a file of the working folder.
    bool Delete(const QString& file);
    // Renames a file of the working folder; a file of the new name is replaced where the server
    // allows it.
    bool Rename(const QString& from, const QString& to);
    // A folder text that can travel in a CWD: no control characters.
    static bool IsPlainFolder(const QString& folder);
    // How often the client connected and logged in: every step reuses the open connection.
    int Logins() const { return fLogins; }

    // Stops the running transfer at its next progress report, and every later step.
    void Abort() { fAborted = true; }
    bool Aborted() const { return fAborted; }
    const QString& LastError() const { return fLastError; }

private:
    struct TCurl;
    QByteArray Url(const QString& file) const;
    bool Perform();
    static bool IsPlainName(const QString& file);

    std::unique_ptr<TCurl> d;
    TCloudSettings fSettings;
    TFtpTimeouts fTimeouts;
    QString fFolder;
    // The sizes the server gave for files of the working folder, until something changes there.
    QHash<QString, qint64> fSizes;
    QString fLastError;
    int fLogins = 0;
    bool fAborted = false;
};
