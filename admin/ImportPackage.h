#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// The files of a content package: a folder, or a zip read with libzip. Paths are relative to
// the package's top, with '/' between names; a path that would climb out of the package, or a
// file larger than MaxFileBytes, is refused.
class TImportPackage
{
public:
    static constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

    virtual ~TImportPackage() = default;
    // A folder, or a zip file; raises EFileError when it cannot be opened.
    static std::unique_ptr<TImportPackage> Open(const QString& path);

    // The file's bytes; empty when the package has no such file. Raises EImportFormatError when
    // the file is there but cannot be read whole.
    virtual QByteArray Read(const QString& path) const = 0;
    // How messages name a file of the package: "pack.zip:items/q1.xml".
    virtual QString Display(const QString& path) const = 0;

    // "a/b/../c.png" from the folder "a/b/" and the reference "../c.png"; empty when the result
    // would leave the package.
    static QString Resolve(const QString& folder, const QString& reference);
};
