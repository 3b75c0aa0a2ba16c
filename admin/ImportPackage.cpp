/*
 * Lets importers read files by a package-relative path, whether the package is an unpacked folder
 * or a zip read with libzip. Open chooses the kind from the file system. Read returns empty bytes
 * for an absent file and raises for one that cannot be read whole or is too large. Resolve turns a
 * reference found inside a package file into a package path, or into empty when the result would
 * leave the package.
 */
#include "ImportPackage.h"

#include "ImportedQuestion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <zip.h>

namespace {

class TFolderPackage : public TImportPackage
{
public:
    explicit TFolderPackage(const QString& folder) : fFolder(folder) {}

    // An absent file is not an error here. An existing empty file also yields empty bytes, and
    // callers treat empty as missing.
    QByteArray Read(const QString& path) const override
    {
        QFile file(QDir(fFolder).filePath(path));
        if (!file.exists())
            return {};
        if (!file.open(QIODevice::ReadOnly))
            throw EFileError(QStringLiteral("Cannot open file \"%1\". %2")
                                 .arg(file.fileName(), file.errorString()));
        // The size is checked after opening but before readAll, so an oversized file is never
        // loaded.
        if (file.size() > MaxFileBytes)
            throw EImportFormatError(QStringLiteral("%1: the file is larger than %2 bytes")
                                         .arg(Display(path))
                                         .arg(MaxFileBytes));
        return file.readAll();
    }

    QString Display(const QString& path) const override { return QDir(fFolder).filePath(path); }

private:
    QString fFolder;
};

class TZipPackage : public TImportPackage
{
public:
    explicit TZipPackage(const QString& fileName) : fName(fileName)
    {
        int error = 0;
        // ZIP_CHECKCONS asks libzip to check the archive's consistency when it is opened. A
        // failure code is turned into libzip's message for the error.
        fZip =
            zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!fZip) {
            zip_error_t detail;
            zip_error_init_with_code(&detail, error);
            const QString message = QString::fromUtf8(zip_error_strerror(&detail));
            zip_error_fini(&detail);
            throw EImportFormatError(
                QStringLiteral("%1: not a readable zip: %2").arg(fileName, message));
        }
    }
    // The archive is read-only, so it is discarded rather than written back. Copying is deleted so
    // that one handle is never discarded twice.
    ~TZipPackage() override { zip_discard(fZip); }
    TZipPackage(const TZipPackage&) = delete;
    TZipPackage& operator=(const TZipPackage&) = delete;

    QByteArray Read(const QString& path) const override
    {
        // Flags 0 makes the lookup exact and case-sensitive on the UTF-8 name.
        const zip_int64_t index = zip_name_locate(fZip, path.toUtf8().constData(), 0);
        if (index < 0)
            return {};
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(fZip, zip_uint64_t(index), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE))
            Fail(path, QString::fromUtf8(zip_strerror(fZip)));
        // The size from the central directory is checked before the buffer is allocated.
        if (stat.size > zip_uint64_t(MaxFileBytes))
            Fail(path, QStringLiteral("the file is larger than %1 bytes").arg(MaxFileBytes));
        zip_file_t* file = zip_fopen_index(fZip, zip_uint64_t(index), 0);
        if (!file)
            Fail(path, QString::fromUtf8(zip_strerror(fZip)));
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        // libzip checks the entry's CRC when the last byte is read.
        const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
        // The error text is taken before zip_fclose, because the file's error object goes away
        // with it.
        const QString error = QString::fromUtf8(zip_error_strerror(zip_file_get_error(file)));
        zip_fclose(file);
        // A short read counts as a failure, for example a CRC mismatch found at the last byte.
        if (read < 0 || zip_uint64_t(read) != stat.size)
            Fail(path, error);
        return bytes;
    }

    QString Display(const QString& path) const override { return fName + u':' + path; }

private:
    [[noreturn]] void Fail(const QString& path, const QString& reason) const
    {
        throw EImportFormatError(QStringLiteral("%1: %2").arg(Display(path), reason));
    }

    QString fName;
    zip_t* fZip = nullptr;
};

} // namespace

// Anything that is a file but not a folder is opened as a zip; a file that is not a zip fails in
// TZipPackage's constructor.
std::unique_ptr<TImportPackage> TImportPackage::Open(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return std::make_unique<TFolderPackage>(path);
    if (!info.isFile())
        throw EFileError(QStringLiteral("Cannot open file \"%1\". No such file")
                             .arg(QDir::toNativeSeparators(path)));
    return std::make_unique<TZipPackage>(path);
}

QString TImportPackage::Resolve(const QString& folder, const QString& reference)
{
    const QString decoded = QUrl::fromPercentEncoding(reference.toUtf8());
    // Percent-escapes are decoded first, so "a%20b.png" names "a b.png". Absolute paths, anything
    // containing "://" and backslashes are refused.
    if (decoded.isEmpty() || decoded.startsWith(u'/') || decoded.contains(QStringLiteral("://")) ||
        decoded.contains(u'\\'))
        return {};
    // cleanPath folds ".." against the folder. From "items/", "../img/x.png" becomes "img/x.png",
    // while "../../x.png" becomes "../x.png" and is refused.
    const QString joined = QDir::cleanPath(folder + decoded);
    if (joined.startsWith(QStringLiteral("../")) || joined == u".." || joined.startsWith(u'/'))
        return {};
    return joined;
}
