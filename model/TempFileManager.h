#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Opens a file with the application the system associates with its extension; true when the
// system accepted the request. The model only carries the hook: the program installs an opener
// that can reach the desktop (the renderer's desktop opener by default).
using TFileOpener = std::function<bool(const QString& filePath)>;

// The part of an attached file's name after its last "\\", ":" or "/". The slash counts too, so
// that no name from a project can reach outside the temporary folder on any system.
QString FileNameLastPart(const QString& fileName);

// One file handed to the system. There is no process handle to keep: the desktop opener starts
// the associated application without telling which process it is.
struct TTempFileInfo
{
    QString FFilePath;
    QString FOriginalFileName;
    qint32 FOriginalFileId = 0;
};

// Writes media bytes to uniquely named files in the station's own temporary folder and asks the
// system to open them. One instance per process, made when the program starts; the folder is
// emptied of what earlier runs left there, and the files of this run stay until the next start.
class TCrossPlatformTempFileManager
{
public:
    using TFileOpenErrorEvent =
        std::function<void(TCrossPlatformTempFileManager* sender, const QString& errorMsg)>;

    // commonDataFolder: the machine's common application-data folder, below which the manager
    // keeps "Quorvane/Veltrano/TempFiles". When that folder cannot be made, the user's
    // temporary folder is used instead. Nothing here throws.
    explicit TCrossPlatformTempFileManager(TFileOpener opener,
                                           const QString& commonDataFolder = CommonDataFolder());
    ~TCrossPlatformTempFileManager();
    TCrossPlatformTempFileManager(const TCrossPlatformTempFileManager&) = delete;
    TCrossPlatformTempFileManager& operator=(const TCrossPlatformTempFileManager&) = delete;

    // The manager of this process, or none when it was not made (media hand-off then does
    // nothing). The first manager made registers itself; destroying it unregisters it.
    static TCrossPlatformTempFileManager* Instance();

    // %ProgramData% on Windows, the first writable generic data folder elsewhere.
    static QString CommonDataFolder();
    // "<base>_<yyyyMMdd_HHmmsszzz>_<draw><ext>" for the last part of fileName (after its last
    // "\\", ":" or "/"), with the characters a file name cannot hold in base replaced by "_".
    static QString TempFileName(const QString& fileName, const QDateTime& stamp, quint32 draw);

    // Saves content under a fresh temporary name and opens it; false after a reported failure.
    bool OpenFileFromStream(const QByteArray& content, const QString& fileName, qint32 fileId);
    int GetOpenedFilesCount() const { return int(FTempFiles.size()); }
    const std::vector<std::unique_ptr<TTempFileInfo>>& TempFiles() const { return FTempFiles; }
    const QString& AppTempPath() const { return FAppTempPath; }

    void SetOnFileOpenError(TFileOpenErrorEvent handler) { FOnFileOpenError = std::move(handler); }
    void SetOpener(TFileOpener opener) { fOpener = std::move(opener); }

private:
    void PrepareFolder(const QString& commonDataFolder);
    void DeleteLeftovers() const;
    void Report(const QString& message);

    std::vector<std::unique_ptr<TTempFileInfo>> FTempFiles;
    QString FAppTempPath;
    TFileOpenErrorEvent FOnFileOpenError;
    TFileOpener fOpener;
};
