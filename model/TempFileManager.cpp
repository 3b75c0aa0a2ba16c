/*
 * Implements the temporary-file hand-off. The constructor picks the folder, empties it of files
 * left by earlier runs, and registers the first manager as the process instance.
 * OpenFileFromStream builds a name from the attachment's last name part, the current time and a
 * random draw. It writes the bytes under that name, closes the file and calls the installed
 * opener, and only a file the opener accepted is recorded in FTempFiles. Failures on that path are
 * passed to Report, which calls the error handler when one is set, and any file already written is
 * removed.
 */
#include "TempFileManager.h"

#include "ExamRandom.h"
#include "PollarisError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The manager returned by Instance. It is set by the first constructor and cleared only by that
// same manager's destructor.
TCrossPlatformTempFileManager* gInstance = nullptr;

// An empty path means no file was made yet and does nothing. A failed removal is not reported.
void RemoveQuietly(const QString& path)
{
    if (!path.isEmpty() && QFileInfo::exists(path))
        QFile::remove(path);
}

} // namespace

// Any of the three separators starts a new part, so names in either system's style are cut the
// same way. For example, "C:\docs\a.pdf" and "../up/a.pdf" both give "a.pdf". A name that ends in
// a separator gives an empty string.
QString FileNameLastPart(const QString& fileName)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < fileName.size(); ++i) {
        const QChar c = fileName.at(i);
        if (c == u'\\' || c == u':' || c == u'/')
            start = i + 1;
    }
    return fileName.mid(start);
}

// The folder is chosen first because DeleteLeftovers works on FAppTempPath. A second manager still
// prepares and empties the folder but does not replace the registered one.
TCrossPlatformTempFileManager::TCrossPlatformTempFileManager(TFileOpener opener,
                                                             const QString& commonDataFolder)
    : fOpener(std::move(opener))
{
    PrepareFolder(commonDataFolder);
    DeleteLeftovers();
    if (!gInstance)
        gInstance = this;
}

TCrossPlatformTempFileManager::~TCrossPlatformTempFileManager()
{
    if (gInstance == this)
        gInstance = nullptr;
}

TCrossPlatformTempFileManager* TCrossPlatformTempFileManager::Instance()
{
    return gInstance;
}

QString TCrossPlatformTempFileManager::CommonDataFolder()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("ProgramData");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
}

namespace {

// The folder below base that holds nothing but our temporary files; empty when it cannot be made.
QString OwnFolderBelow(const QString& base)
{
    if (base.isEmpty())
        return {};
    // mkpath reports success for a folder that already exists, so the folder of an earlier run is
    // reused.
    const QString folder = QDir(base).filePath(QStringLiteral("Quorvane/Veltrano/TempFiles"));
    if (QDir().mkpath(folder) && QFileInfo(folder).isDir())
        return QDir::cleanPath(folder);
    return {};
}

} // namespace

void TCrossPlatformTempFileManager::PrepareFolder(const QString& commonDataFolder)
{
    // The fallback is a folder of our own inside the user's temporary folder, never the
    // temporary folder itself: the clean-up at start must not touch other programs' files.
    FAppTempPath = OwnFolderBelow(commonDataFolder);
    if (FAppTempPath.isEmpty()) {
        // canonicalFilePath resolves links in the system temporary path and is empty when it
        // cannot, in which case the path is used as given.
        const QString userTemp = QFileInfo(QDir::tempPath()).canonicalFilePath();
        FAppTempPath = OwnFolderBelow(userTemp.isEmpty() ? QDir::tempPath() : userTemp);
    }
}

void TCrossPlatformTempFileManager::DeleteLeftovers() const
{
    if (FAppTempPath.isEmpty())
        return;
    // Files still open in another program refuse to go; a later start gets them.
    const QDir folder(FAppTempPath);
    // Only plain files are removed, hidden and system ones included; subfolders stay. Removals
    // that fail are ignored.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(folder.filePath(name));
}

// For example, "notes*v2.tar.gz" with draw 42 gives "notes_v2.tar_<stamp>_42.gz". The extension
// starts at the last dot and is kept unchanged, and only the base is cleaned. ".profile" has an
// empty base, and a name without a dot gets no extension.
QString TCrossPlatformTempFileManager::TempFileName(const QString& fileName, const QDateTime& stamp,
                                                    quint32 draw)
{
    const QString part = FileNameLastPart(fileName);
    const qsizetype dot = part.lastIndexOf(u'.');
    const QString ext = dot >= 0 ? part.mid(dot) : QString();
    QString base = dot >= 0 ? part.left(dot) : part;
    for (QChar& c : base) {
        if (QStringView(u"\"*/:<>?\\|").contains(c))
            c = u'_';
    }
    const QString when =
        stamp.toString(QStringLiteral("yyyyMMdd_HHmmsszzz")) + u'_' + QString::number(draw);
    return base + u'_' + when + ext;
}

bool TCrossPlatformTempFileManager::OpenFileFromStream(const QByteArray& content,
                                                       const QString& fileName, qint32 fileId)
{
    if (content.isEmpty()) {
        Report(QStringLiteral("Invalid stream"));
        return false;
    }
    // path stays empty until the name is built, so the clean-up at the end removes nothing for a
    // failure before that point.
    QString path;
    try {
        if (FAppTempPath.isEmpty())
            throw EFileError(QStringLiteral("No folder for temporary files could be created"));
        path = QDir(FAppTempPath)
                   .filePath(TempFileName(fileName, QDateTime::currentDateTime(),
                                          TExamRandom::Draw(9999)));
        // The QFile lives inside the try block, so an exception closes it before the clean-up
        // below removes the file.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EFileError(QStringLiteral("Cannot create file \"%1\". %2")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
        if (file.write(content) != content.size() || !file.flush())
            throw EFileError(QStringLiteral("Cannot write file \"%1\". %2")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
        // The file is complete and closed before the opener runs, so the application finds all the
        // bytes.
        file.close();
        if (!fOpener || !fOpener(path)) {
            Report(QStringLiteral("Failed to open file with associated application"));
            RemoveQuietly(path);
            return false;
        }
        // Only files the opener accepted are recorded, together with the caller's original name
        // and id.
        FTempFiles.push_back(
            std::make_unique<TTempFileInfo>(TTempFileInfo{path, fileName, fileId}));
        return true;
    } catch (const EPollarisError& e) {
        Report(QStringLiteral("Error opening file: ") + e.message());
    } catch (const std::exception& e) {
        Report(QStringLiteral("Error opening file: ") + QString::fromLocal8Bit(e.what()));
    }
    RemoveQuietly(path);
    return false;
}

void TCrossPlatformTempFileManager::Report(const QString& message)
{
    // Without a handler, failures are shown nowhere.
    if (!FOnFileOpenError)
        return;
    try {
        FOnFileOpenError(this, message);
    } catch (...) {
        // A failing handler must not turn a reported failure into a new one.
    }
}
