// Handing media bytes to the system: temporary names, the folder and its clean-up, failures.
#include "MediaHandOff.h"
#include "PageItems.h"
#include "TempFileManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QDateTime Stamp(QDate(2024, 3, 5), QTime(14, 7, 9, 45));

struct TNameCase
{
    const char* Given;
    const char* Expected;
};

class TempFileNameTest : public ::testing::TestWithParam<TNameCase>
{
};

// ASSERT_TRUE inside a void helper ends only this helper on failure; the calling test keeps
// running with the failure recorded. The file is flushed and closed when `file` goes out of scope.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A manager in a fresh data folder whose opener and reports the test watches.
class TempFileManagerTest : public ::testing::Test
{
protected:
    // Builds a manager whose system opener records each path in fOpened and answers with `opens`,
    // so a test decides whether handing the file over succeeds. Every error report lands in
    // fErrors. The lambdas capture this, so the manager must not outlive the fixture.
    std::unique_ptr<TCrossPlatformTempFileManager> Make(bool opens = true)
    {
        auto manager = std::make_unique<TCrossPlatformTempFileManager>(
            [this, opens](const QString& path) {
                fOpened << path;
                return opens;
            },
            fData.path());
        manager->SetOnFileOpenError(
            [this](TCrossPlatformTempFileManager*, const QString& message) { fErrors << message; });
        return manager;
    }
    // Lists plain file entries only, so subfolders never count as files left behind.
    QStringList FilesIn(const QString& folder) const { return QDir(folder).entryList(QDir::Files); }

    // Fresh per test and deleted with its contents when the fixture is destroyed, so no run sees
    // another's files.
    QTemporaryDir fData;
    QStringList fOpened;
    QStringList fErrors;
};

} // namespace

// The expected name is the base of the given name, "_", the stamp with milliseconds, "_", the
// number passed in (812), then the extension. For example, "media_7.bin" keeps "media_7" and
// ".bin" around the stamp and "_812".
TEST_P(TempFileNameTest, NameIsBaseStampDrawExtension)
{
    EXPECT_EQ(TCrossPlatformTempFileManager::TempFileName(QString::fromUtf8(GetParam().Given),
                                                          Stamp, 812),
              QString::fromUtf8(GetParam().Expected));
}

// Backslash, slash and colon all end a folder part, so only the last part is kept. The characters
// < > | " * ? each become "_". Only the last dot splits off the extension, so "x<y>|\"*.tar.gz"
// keeps ".tar" in the base, and "README" gets no extension at all. ".." splits into base "." and
// extension ".".
INSTANTIATE_TEST_SUITE_P(
    Names, TempFileNameTest,
    ::testing::Values(TNameCase{"media_7.bin", "media_7_20240305_140709045_812.bin"},
                      TNameCase{"C:\\Data\\report.pdf", "report_20240305_140709045_812.pdf"},
                      TNameCase{"a:b?.txt", "b__20240305_140709045_812.txt"},
                      TNameCase{"README", "README_20240305_140709045_812"},
                      TNameCase{"dir.v2\\README", "README_20240305_140709045_812"},
                      TNameCase{"x<y>|\"*.tar.gz", "x_y____.tar_20240305_140709045_812.gz"},
                      // A slash counts as a separator: nothing reaches outside the folder.
                      TNameCase{"../../etc/passwd", "passwd_20240305_140709045_812"},
                      TNameCase{"..", "._20240305_140709045_812."}));

// A file item with a name gives the last part after either separator. An empty name, or any item
// that is not a file, falls back to "media_<FileId>.bin".
TEST(MediaFileNameTest, FileItemsKeepTheirNameOtherMediaAreNumbered)
{
    TFileItem file;
    file.SetFileName(QStringLiteral("C:\\Data\\report.pdf"));
    EXPECT_EQ(MediaFileName(file), QStringLiteral("report.pdf"));
    file.SetFileName(QStringLiteral("sub/dir/notes.txt"));
    EXPECT_EQ(MediaFileName(file), QStringLiteral("notes.txt"));
    file.SetFileName(QString());
    EXPECT_EQ(MediaFileName(file), QStringLiteral("media_%1.bin").arg(file.FileId()));
    TVideoItem video;
    EXPECT_EQ(MediaFileName(video), QStringLiteral("media_%1.bin").arg(video.FileId()));
}

// The folder and its leftovers exist before Make, so the clean-up runs at construction. Files go,
// including a dot-named one, while subfolders stay. AppTempPath comes back in QDir::cleanPath
// form.
TEST_F(TempFileManagerTest, FolderIsMadeBelowTheDataFolderAndEmptiedAtStart)
{
    const QString folder = fData.filePath(QStringLiteral("Quorvane/Veltrano/TempFiles"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/kept")));
    WriteFile(folder + QStringLiteral("/leftover_20240101_000000000_1.pdf"), "old");
    WriteFile(folder + QStringLiteral("/.hidden"), "old");
    const auto manager = Make();
    EXPECT_EQ(manager->AppTempPath(), QDir::cleanPath(folder));
    EXPECT_TRUE(FilesIn(folder).isEmpty());
    EXPECT_TRUE(QDir(folder + QStringLiteral("/kept")).exists()); // subfolders stay
}

// A plain file sits where the first nested folder should be, so nothing can be created below the
// data folder. The manager then uses the same nested path below the user temporary folder. Only
// that folder is cleaned, so the other file there survives.
TEST_F(TempFileManagerTest, UnusableDataFolderFallsBackToAFolderOfItsOwnInTheUserTemporaryFolder)
{
    // The user's temporary folder is redirected, so the test sees exactly what is cleaned.
    QTemporaryDir userTemp;
    // TMPDIR is saved here and restored below. The EXPECTs between do not abort the test, so the
    // restore still runs.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", userTemp.path().toUtf8());
    WriteFile(userTemp.filePath(QStringLiteral("someone_elses.tmp")), "keep me");
    WriteFile(fData.filePath(QStringLiteral("Quorvane")), "a file where the folder should be");
    {
        // Scoped in a block so the manager is destroyed before TMPDIR is restored. The expected
        // path is built from the canonical form of the temporary folder, because the manager's
        // path comes out with links resolved.
        TCrossPlatformTempFileManager manager([](const QString&) { return true; }, fData.path());
        EXPECT_EQ(manager.AppTempPath(),
                  QDir::cleanPath(QFileInfo(userTemp.path()).canonicalFilePath() +
                                  QStringLiteral("/Quorvane/Veltrano/TempFiles")));
    }
    qputenv("TMPDIR", oldTmp);
    EXPECT_TRUE(QFileInfo::exists(userTemp.filePath(QStringLiteral("someone_elses.tmp"))));
}

// Instance() returns this live manager, and PlayMediaStream goes through it. Each call writes and
// opens its own file, so two calls give two opened paths and a count of 2.
TEST_F(TempFileManagerTest, OpensSavedFilesAndRemembersThem)
{
    const auto manager = Make();
    EXPECT_EQ(TCrossPlatformTempFileManager::Instance(), manager.get());
    TFileItem item;
    item.SetFileName(QStringLiteral("a:b?.txt"));
    item.SetContent("text bytes");
    PlayMediaStream(item);
    PlayMediaStream(item); // twice: two files
    ASSERT_EQ(fOpened.size(), 2);
    EXPECT_EQ(manager->GetOpenedFilesCount(), 2);
    // front() is the first file opened, so it matches the first path the opener saw.
    const TTempFileInfo& info = *manager->TempFiles().front();
    EXPECT_EQ(info.FFilePath, fOpened.first());
    // The remembered original name is split at the separator but not sanitised ("b?.txt"). The
    // file on disk has the "?" replaced, which gives "b__".
    EXPECT_EQ(info.FOriginalFileName, QStringLiteral("b?.txt"));
    EXPECT_EQ(info.FOriginalFileId, qint32(item.FileId()));
    EXPECT_TRUE(QFileInfo(info.FFilePath).fileName().startsWith(QStringLiteral("b__")));
    QFile saved(info.FFilePath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("text bytes"));
    EXPECT_TRUE(fErrors.isEmpty());
}

// The opener returns false. The failure is reported with a fixed message, the written file is
// deleted, and the count stays at 0.
TEST_F(TempFileManagerTest, RefusedOpenIsReportedAndTheFileRemoved)
{
    const auto manager = Make(false);
    EXPECT_FALSE(manager->OpenFileFromStream("bytes", QStringLiteral("x.mp3"), 3));
    EXPECT_EQ(fErrors,
              QStringList{QStringLiteral("Failed to open file with associated application")});
    EXPECT_EQ(manager->GetOpenedFilesCount(), 0);
    EXPECT_TRUE(FilesIn(manager->AppTempPath()).isEmpty());
}

// Empty bytes are rejected before anything is written or opened, so both the opener list and the
// folder stay empty.
TEST_F(TempFileManagerTest, EmptyContentIsAnInvalidStream)
{
    const auto manager = Make();
    EXPECT_FALSE(manager->OpenFileFromStream(QByteArray(), QStringLiteral("x.mp3"), 3));
    EXPECT_EQ(fErrors, QStringList{QStringLiteral("Invalid stream")});
    EXPECT_TRUE(fOpened.isEmpty());
    EXPECT_TRUE(FilesIn(manager->AppTempPath()).isEmpty());
}

// The folder is removed after construction, so writing fails. The report is "Error opening file: "
// followed by the file error text, which the << streams out if the check fails.
TEST_F(TempFileManagerTest, WriteFailureIsReportedWithItsReason)
{
    const auto manager = Make();
    ASSERT_TRUE(QDir(manager->AppTempPath()).removeRecursively());
    EXPECT_FALSE(manager->OpenFileFromStream("bytes", QStringLiteral("x.mp3"), 3));
    ASSERT_EQ(fErrors.size(), 1);
    EXPECT_TRUE(fErrors.first().startsWith(QStringLiteral("Error opening file: Cannot create")))
        << fErrors.first().toStdString();
    EXPECT_TRUE(fOpened.isEmpty());
}

// The error handler throws, yet OpenFileFromStream still returns false instead of letting the
// exception reach the test.
TEST_F(TempFileManagerTest, FailingErrorHandlerIsSwallowed)
{
    const auto manager = Make();
    manager->SetOnFileOpenError([](TCrossPlatformTempFileManager*, const QString&) {
        throw std::runtime_error("handler failed");
    });
    EXPECT_FALSE(manager->OpenFileFromStream(QByteArray(), QStringLiteral("x"), 1));
}

// Relies on every manager from the earlier tests having been destroyed, so Instance() is back to
// null and playing does nothing.
TEST(PlayMediaStreamTest, WithoutManagerNothingHappens)
{
    ASSERT_EQ(TCrossPlatformTempFileManager::Instance(), nullptr);
    TAudioItem audio;
    audio.SetContent("sound");
    PlayMediaStream(audio); // no manager, no effect, no error
}
