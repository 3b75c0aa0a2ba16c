/*
 * Checks that a version record from MakeVersionRecord is found at any offset in a file and that
 * GetVersion packs its first two fields into one number, giving NoFileVersion for absent, cut,
 * empty or missing data, and checks the built programs against the build version.
 */
#include "FileVersion.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

QByteArray Record(TFileVersion version)
{
    const auto record = MakeVersionRecord(version);
    return QByteArray(record.data(), qsizetype(record.size()));
}

TEST(FileVersionTest, ReadsTheRecordWhereverItLies)
{
    QTemporaryDir dir;
    const QByteArray filler(5000, 'P');
    struct TCase
    {
        QByteArray Bytes;
        quint32 Expected;
    };
    // The major field fills the high 16 bits and the minor the low ones, so {1, 5} gives
    // 0x00010005 and the last two fields are ignored.
    const TCase cases[] = {
        {filler + Record({1, 5, 0, 0}) + filler, 0x00010005},
        {Record({2, 300, 7, 9}), (2u << 16) | 300},
        {filler + Record({0xFFFF, 0xFFFE, 0, 0}), 0xFFFFFFFE},
        {filler, NoFileVersion},
        {Record({1, 5, 0, 0}).chopped(1), NoFileVersion}, // cut inside the record
        {QByteArray(), NoFileVersion},
    };
    int n = 0;
    for (const TCase& c : cases) {
        const QString file = WriteFile(dir, QString::number(n++), c.Bytes);
        EXPECT_EQ(GetVersion(file), c.Expected) << n;
    }
    EXPECT_EQ(GetVersion(dir.filePath("missing")), NoFileVersion);
    const QByteArray full = filler + Record({1, 2, 3, 4}) + filler;
    EXPECT_EQ(ReadFileVersion(WriteFile(dir, "full", full)), (TFileVersion{1, 2, 3, 4}));
    EXPECT_EQ(FindFileVersion(full), (TFileVersion{1, 2, 3, 4}));
    // Keeping 5010 bytes leaves only ten bytes of the record after the filler, so nothing is
    // found.
    EXPECT_EQ(FindFileVersion(full.left(5010)), std::nullopt);
}

TEST(FileVersionTest, TheProgramsCarryTheirBuildVersion)
{
    const char* programs[] = {
#ifdef POLLARIS_PROGRAM_POLLARIS
        POLLARIS_PROGRAM_POLLARIS,
#endif
#ifdef POLLARIS_PROGRAM_POLLARISUPDATER
        POLLARIS_PROGRAM_POLLARISUPDATER,
#endif
        nullptr,
    };
    // The trailing nullptr keeps the array non-empty when neither macro is defined, and the loop
    // skips it.
    for (const char* program : programs) {
        if (program) {
            EXPECT_EQ(GetVersion(QString::fromUtf8(program)),
                      VersionNumber(POLLARIS_VERSION_MAJOR, POLLARIS_VERSION_MINOR))
                << program;
        }
    }
}

} // namespace
