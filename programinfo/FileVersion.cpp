/*
 * Finds a version record in a file's bytes: the first occurrence of a marker, followed by four
 * little-endian 16-bit fields. ReadFileVersion maps the file, runs FindFileVersion over the
 * mapping and unmaps it; GetVersion reduces the result to one number built from major and minor,
 * or NoFileVersion when none is found.
 */
#include "FileVersion.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>

namespace {

QByteArray VersionMarker()
{
    return QByteArray(VersionMarkerHead) + QByteArray(VersionMarkerTail);
}

// Little-endian: the bytes 0x34 0x12 give 0x1234.
quint16 UInt16At(const uchar* bytes)
{
    return quint16(bytes[0] | (bytes[1] << 8));
}

} // namespace

std::optional<TFileVersion> ReadFileVersion(const QString& fileName)
{
    QFile file(fileName);
    // Files shorter than one record cannot hold it and are rejected before mapping.
    if (!file.open(QIODevice::ReadOnly) || file.size() < qint64(VersionRecordLength))
        return std::nullopt;
    const uchar* data = file.map(0, file.size());
    if (!data)
        return std::nullopt;
    const std::optional<TFileVersion> version = FindFileVersion(QByteArrayView(data, file.size()));
    // The version is returned by value, so it stays valid after the mapping is released.
    file.unmap(const_cast<uchar*>(data));
    return version;
}

std::optional<TFileVersion> FindFileVersion(QByteArrayView content)
{
    // Only the first marker is used; if its record would run past the end, there is no version.
    const qsizetype at = content.indexOf(VersionMarker());
    if (at < 0 || at + qsizetype(VersionRecordLength) > content.size())
        return std::nullopt;
    const auto* fields = reinterpret_cast<const uchar*>(content.data()) + at + VersionMarkerLength;
    return TFileVersion{UInt16At(fields), UInt16At(fields + 2), UInt16At(fields + 4),
                        UInt16At(fields + 6)};
}

quint32 GetVersion(const QString& fileName)
{
    const std::optional<TFileVersion> version = ReadFileVersion(fileName);
    return version ? VersionNumber(version->Major, version->Minor) : NoFileVersion;
}
