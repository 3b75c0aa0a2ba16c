/*
 * Carries an update from the downloaded bytes to the station's executable in four steps:
 * MakeDZStream inflates the download, CheckUpdate vouches for the inflated bytes,
 * InstallExecutable writes them under a temporary name and renames them over the executable, and
 * RestoreBackup puts the backup back after a failure. Every failure raises EUpdateError or its
 * subclass EUpdateRefused, with a message for the log. Each failure after the temporary file is
 * opened removes it again.
 */
#include "UpdateInstaller.h"
#include "Hourglass.h"

#include "FileVersion.h"
#include "ProgramNames.h"
#include "VersionSignature.h"
#include "ZlibCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <filesystem>

// RestoreBackup logs its warnings under this category.
Q_LOGGING_CATEGORY(lcInstaller, "pollaris.updater.install")

namespace {

// The name the new executable is written under before it replaces the old one.
QString DownloadName()
{
    return StationExecutableName + QStringLiteral(".new");
}

// std::filesystem gets the path as UTF-16 with native separators, so non-ASCII folder names reach
// the rename unchanged.
std::filesystem::path NativePath(const QString& file)
{
    return std::filesystem::path(QDir::toNativeSeparators(file).toStdU16String());
}

// The new file takes the permissions of the file it replaces, and the owner always gets read,
// write and execute. During an update the old executable lies under StationBackupName, so that
// file is looked at first. A backup with 0644 therefore yields 0744, and with neither file present
// the result is 0755.
QFileDevice::Permissions ExecutablePermissions(const QString& installPath)
{
    for (const QString& name : {StationBackupName, StationExecutableName}) {
        const QFileInfo old(installPath + name);
        if (old.isFile())
            return old.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                   QFileDevice::ExeOwner;
    }
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
           QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
           QFileDevice::ExeOther;
}

} // namespace

std::unique_ptr<QBuffer> MakeDZStream(QIODevice& _M, qsizetype limit)
{
    THourglass hourglass;
    // The download leaves _M's position at wherever it stopped, and readAll reads only from there,
    // so the seek is what makes every byte count.
    _M.seek(0);
    const QByteArray packed = _M.readAll();
    if (packed.isEmpty())
        throw EUpdateError(QStringLiteral("The download brought no data"));
    // The data is set before the buffer is opened, so it starts at position 0 over the whole
    // inflated executable.
    auto result = std::make_unique<QBuffer>();
    result->setData(ZInflate(packed, limit));
    result->open(QIODevice::ReadWrite);
    return result;
}

void CheckUpdate(const QByteArray& executable, const QByteArray& signature,
                 const QByteArray& publicKey, quint32 version)
{
    // A missing key or signature raises plain EUpdateError, so only a real mismatch raises
    // EUpdateRefused.
    if (publicKey.size() != VersionPublicKeyLength)
        throw EUpdateError(QStringLiteral("The updater carries no key to check versions with"));
    if (signature.isEmpty())
        throw EUpdateError(QStringLiteral("The version has no signature"));
    if (!VerifyVersion(executable, signature, publicKey))
        throw EUpdateRefused(QStringLiteral("The version's signature does not match"));
    // A valid signature alone would also pass an older signed release, so the version record
    // inside the executable must equal the published number.
    const std::optional<TFileVersion> record = FindFileVersion(executable);
    if (!record || VersionNumber(record->Major, record->Minor) != version)
        throw EUpdateRefused(
            QStringLiteral("The signed executable is not version %1").arg(version));
}

void InstallExecutable(const QString& installPath, const QByteArray& executable)
{
    const QString target = installPath + StationExecutableName;
    const QString written = installPath + DownloadName();
    QFile file(written);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EUpdateError(
            QStringLiteral("Cannot write \"%1\": %2").arg(written, file.errorString()));
    // A short write or a failed flush counts as failure. The text is taken before close, and the
    // error check after close also catches a failure that close itself reports.
    const bool whole = file.write(executable) == executable.size() && file.flush();
    const QString writeError = file.errorString();
    file.close();
    if (!whole || file.error() != QFileDevice::NoError) {
        QFile::remove(written);
        throw EUpdateError(QStringLiteral("Cannot write \"%1\": %2").arg(written, writeError));
    }
    // What lies on the disk is what was checked, or nothing is installed.
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != executable) {
        file.close();
        QFile::remove(written);
        throw EUpdateError(QStringLiteral("\"%1\" does not read back as written").arg(written));
    }
    file.close();
    // The permissions are read before the rename, while the backup or the old executable still
    // shows what the station had.
    file.setPermissions(ExecutablePermissions(installPath));
    std::error_code error;
    // QFile::rename refuses an existing target, while std::filesystem::rename replaces it in one
    // call.
    std::filesystem::rename(NativePath(written), NativePath(target), error);
    if (error) {
        QFile::remove(written);
        throw EUpdateError(QStringLiteral("Cannot replace \"%1\": %2")
                               .arg(target, QString::fromStdString(error.message())));
    }
}

bool RestoreBackup(const QString& installPath)
{
    const QString target = installPath + StationExecutableName;
    const QString backup = installPath + StationBackupName;
    const QFileInfo written(installPath + DownloadName());
    if (written.isFile())
        QFile::remove(written.filePath());
    // An executable already in place, old or new, is left as it is. The backup only moves into an
    // empty place, and a failed move is only logged because the return value reports the outcome.
    if (!QFileInfo::exists(target) && QFileInfo::exists(backup) && !QFile::rename(backup, target))
        qCWarning(lcInstaller) << "Cannot move" << backup << "back to" << target;
    // False only when neither the executable nor a backup that could be moved was there.
    return QFileInfo::exists(target);
}
