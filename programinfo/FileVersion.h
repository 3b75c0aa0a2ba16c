#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

// The file version of a program: major.minor.release.build.
struct TFileVersion
{
    quint16 Major = 0;
    quint16 Minor = 0;
    quint16 Release = 0;
    quint16 Build = 0;

    friend bool operator==(const TFileVersion&, const TFileVersion&) = default;
};

// Every program carries a version record in its read-only data, put there at build time, so
// the version can be read from the file without running it: the marker (MarkerHead followed by
// MarkerTail) and then Major, Minor, Release and Build as UInt16 little-endian.
//
// The marker is kept as two halves so that the reader's own copy of it never appears in one
// piece inside a program, where it would be mistaken for the record.
inline constexpr char VersionMarkerHead[] = "\x7fPollaris";
inline constexpr char VersionMarkerTail[] = "FileVersion\x01";
inline constexpr std::size_t VersionMarkerLength =
    sizeof(VersionMarkerHead) - 1 + sizeof(VersionMarkerTail) - 1;
inline constexpr std::size_t VersionRecordLength = VersionMarkerLength + 4 * 2;

// The record's bytes for a version, for the program that embeds it.
constexpr std::array<char, VersionRecordLength> MakeVersionRecord(TFileVersion version)
{
    std::array<char, VersionRecordLength> record{};
    std::size_t at = 0;
    for (std::size_t i = 0; i + 1 < sizeof(VersionMarkerHead); ++i)
        record[at++] = VersionMarkerHead[i];
    for (std::size_t i = 0; i + 1 < sizeof(VersionMarkerTail); ++i)
        record[at++] = VersionMarkerTail[i];
    for (const quint16 part : {version.Major, version.Minor, version.Release, version.Build}) {
        record[at++] = char(part & 0xFF);
        record[at++] = char(part >> 8);
    }
    return record;
}

// The version record of a file; none when the file cannot be read or holds no record.
std::optional<TFileVersion> ReadFileVersion(const QString& fileName);
// The first version record inside bytes; none when they hold no whole record.
std::optional<TFileVersion> FindFileVersion(QByteArrayView bytes);

// The version number of a file: (major shl 16) or minor, compared unsigned; all 32 bits set
// when the file cannot be read or holds no record.
inline constexpr quint32 NoFileVersion = 0xFFFFFFFF;
quint32 GetVersion(const QString& fileName);

constexpr quint32 VersionNumber(quint16 major, quint16 minor)
{
    return (quint32(major) << 16) | minor;
}
