#include "UpdaterFixture.h"

#include "FileVersion.h"
#include "PollarisRegistry.h"
#include "ProgramNames.h"
#include "PublishedVersion.h"
#include "TestApplication.h"
#include "TranslateTable.h"
#include "UpdateInstaller.h"
#include "UpdateRegistry.h"
#include "UpdaterTexts.h"
#include "ZlibCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <functional>
#include <optional>

namespace {

constexpr quint32 V1_3 = (1u << 16) | 3;

using UpdaterTest = UpdaterFixture;

TEST_F(UpdaterTest, ANewerVersionIsInstalledAndTheStationStarted)
{
    Install(StandIn(1, 2));
    const QByteArray next = StandIn(1, 3);
    Publish(V1_3, next);
    TTarvionUpdateRegistry().SetExecuteParam(QStringLiteral("--resume \"exam one\""));

    auto form = Run();
    EXPECT_EQ(form->PublishedVersion(), V1_3);
    EXPECT_EQ(Installed(), next);
    EXPECT_TRUE(QFileInfo(InstallPath() + StationExecutableName).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(InstallPath() + StationBackupName));
    EXPECT_EQ(QDir(InstallPath()).entryList(QDir::Files), QStringList{StationExecutableName});
    EXPECT_TRUE(fMessages.empty());
    ASSERT_EQ(fStarts.size(), 1u);
    EXPECT_EQ(fStarts[0].Program, InstallPath() + StationExecutableName);
    EXPECT_EQ(fStarts[0].Arguments, (QStringList{"--resume", "exam one"}));
}

// Nothing newer: the user hears it in their language, and the station is started.
TEST_F(UpdaterTest, NoUpdateWithoutANewerVersionOrAnInstallPath)
{
    struct TCase
    {
        const char* Name;
        bool Installed;
        bool WithInstallPath;
        QString Started;
    };
    const TCase cases[] = {
        {"equal", true, true, InstallPath() + StationExecutableName},
        // No version record reads as the largest version, which nothing exceeds.
        {"missing executable", false, true, InstallPath() + StationExecutableName},
        {"empty install path", true, false, StationExecutableName},
    };
    Publish(V1_3, StandIn(1, 3));
    TPollarisRegistry().SetLanguageIndex(LanguageRussian);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(InstallPath() + StationExecutableName);
        const QByteArray old = StandIn(1, 3, "old");
        if (c.Installed)
            Install(old);
        TTarvionUpdateRegistry().SetInstallPath(c.WithInstallPath ? InstallPath() : QString());
        TTarvionUpdateRegistry().SetExecuteParam(QStringLiteral("-x"));
        fMessages.clear();
        fStarts.clear();
        Run();
        EXPECT_EQ(fMessages, std::vector<QString>{UpdaterText(utLatestVersion, LanguageRussian)});
        ASSERT_EQ(fStarts.size(), 1u);
        EXPECT_EQ(fStarts[0].Program, c.Started);
        EXPECT_EQ(fStarts[0].Arguments, QStringList{"-x"});
        EXPECT_EQ(Installed(), c.Installed ? old : QByteArray("<missing>"));
    }
}

// An updater that ended between moving the station aside and installing the new one left only
// the backup; the next one puts it back and updates it.
TEST_F(UpdaterTest, ABackupLeftBehindIsTheInstalledStation)
{
    QFile::remove(InstallPath() + StationExecutableName);
    Install(StandIn(1, 2));
    ASSERT_TRUE(
        QFile::rename(InstallPath() + StationExecutableName, InstallPath() + StationBackupName));
    const QByteArray next = StandIn(1, 3);
    Publish(V1_3, next);
    Run();
    EXPECT_EQ(Installed(), next);
    EXPECT_FALSE(QFileInfo::exists(InstallPath() + StationBackupName));
    EXPECT_TRUE(fMessages.empty());
}

TEST_F(UpdaterTest, NoPublishedVersionEndsSilently)
{
    const QByteArray old = StandIn(1, 2);
    Install(old);
    auto form = Run();
    EXPECT_EQ(form->PublishedVersion(), 0u);
    EXPECT_TRUE(fMessages.empty());
    EXPECT_TRUE(fStarts.empty());
    EXPECT_EQ(Installed(), old);
}

TEST_F(UpdaterTest, ASecondUpdaterAsksToCloseThePrograms)
{
    const QByteArray old = StandIn(1, 2);
    Install(old);
    Publish(V1_3, StandIn(1, 3));
    QLockFile other(fProgramDir.filePath("Pollaris_Mutex"));
    ASSERT_TRUE(other.tryLock(0));
    Run();
    EXPECT_EQ(fMessages, std::vector<QString>{UpdaterText(utClosePrograms, LanguageEnglish)});
    EXPECT_TRUE(fStarts.empty());
    EXPECT_EQ(Installed(), old);
}

QByteArray RandomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(11);
    for (char& c : bytes)
        c = char(generator.generate());
    return bytes;
}

TEST_F(UpdaterTest, AbortDuringTheTransferPutsTheOldStationBack)
{
    const QByteArray old = StandIn(1, 2);
    Install(old);
    // Random bytes do not compress: a transfer of several progress reports.
    Publish(V1_3, StandIn(1, 3) + RandomBytes(3 * 1024 * 1024));
    // The Abort button, or closing the window, while the bytes arrive.
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "Abort" : "close");
        bool aborted = false;
        Run([&](TFormMain& form) {
            auto* abort = form.findChild<QPushButton*>("ButtonAbort");
            if (!aborted && abort->isVisible()) {
                aborted = true;
                if (byButton)
                    abort->click();
                else
                    form.close();
            }
        });
        EXPECT_TRUE(aborted);
        EXPECT_EQ(Installed(), old);
        EXPECT_FALSE(QFileInfo::exists(InstallPath() + StationBackupName));
        EXPECT_TRUE(fStarts.empty());
        EXPECT_TRUE(fMessages.empty());
    }
}

// Every way the download can be bad ends with the old station in place, byte for byte, the
// user told in their language, and the old station started again.
TEST_F(UpdaterTest, EveryBadDownloadKeepsTheOldStation)
{
    struct TStored
    {
        QByteArray File;
        std::optional<QByteArray> Signature;
    };
    using TMake = std::function<TStored(const QByteArray& next, quint16 minor)>;
    const QByteArray foreignKey = NewVersionKeyPair().SecretKey;
    const auto sign = [this](const QByteArray& bytes) {
        return SignVersion(bytes, fKeys.SecretKey);
    };
    struct TCase
    {
        const char* Name;
        TMake Make;
        // Refused for its signature or record: not offered again, unlike a transfer that failed.
        bool Refused = false;
        bool BlockWrite = false;
    };
    const TCase cases[] = {
        {"empty",
         [&](auto& next, quint16) {
             return TStored{{}, sign(next)};
         }},
        {"truncated",
         [&](auto& next, quint16) {
             const QByteArray packed = ZDeflate(next);
             return TStored{packed.left(packed.size() / 2), sign(next)};
         }},
        {"not zlib",
         [&](auto& next, quint16) {
             return TStored{next, sign(next)};
         }},
        {"unsigned",
         [&](auto& next, quint16) {
             return TStored{ZDeflate(next), std::nullopt};
         }},
        {"cut signature",
         [&](auto& next, quint16) {
             return TStored{ZDeflate(next), sign(next).left(63)};
         },
         true},
        {"wrong key",
         [&](auto& next, quint16) {
             return TStored{ZDeflate(next), SignVersion(next, foreignKey)};
         },
         true},
        {"signature of another build",
         [&](auto& next, quint16 minor) {
             return TStored{ZDeflate(next), sign(StandIn(1, minor, "another build"))};
         },
         true},
        // An older version, rightly signed, stored under the newer version's name.
        {"older signed version",
         [&](auto&, quint16) {
             const QByteArray older = StandIn(1, 1);
             return TStored{ZDeflate(older), sign(older)};
         },
         true},
        {"unwritable folder",
         [&](auto& next, quint16) {
             return TStored{ZDeflate(next), sign(next)};
         },
         false, true},
    };
    TPollarisRegistry().SetLanguageIndex(LanguageTurkish);
    quint16 minor = 3;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray old = StandIn(1, 2, c.Name);
        Install(old);
        const TStored stored = c.Make(StandIn(1, minor), minor);
        const quint32 version = VersionNumber(1, minor++);
        PublishFiles(version, stored.File, stored.Signature ? &*stored.Signature : nullptr);
        // A folder where the new executable would be written cannot be written.
        const QString blocked = InstallPath() + StationExecutableName + ".new";
        if (c.BlockWrite) {
            ASSERT_TRUE(QDir().mkpath(blocked));
        }
        fMessages.clear();
        fStarts.clear();
        TPollarisRegistry().SetRefusedVersion(0);
        auto form = Run();
        EXPECT_EQ(TPollarisRegistry().RefusedVersion(), c.Refused ? version : 0);
        EXPECT_EQ(form->PublishedVersion(), version);
        EXPECT_EQ(Installed(), old);
        EXPECT_FALSE(QFileInfo::exists(InstallPath() + StationBackupName));
        EXPECT_EQ(fMessages, std::vector<QString>{UpdaterText(utUpdateFailed, LanguageTurkish)});
        ASSERT_EQ(fStarts.size(), 1u);
        EXPECT_EQ(fStarts[0].Program, InstallPath() + StationExecutableName);
        QDir(blocked).removeRecursively();
    }
}

// The download is inflated before its signature can be checked: a stream inflating beyond the
// limit stops there with the decompressor's error, which the window reports like any bad download.
TEST(UpdateDownloadTest, AStreamInflatingBeyondTheLimitIsRefused)
{
    EnsureTestApplication(true); // the hourglass
    const QByteArray executable(64 * 1024, 'x');
    QBuffer download;
    download.setData(ZDeflate(executable));
    download.open(QIODevice::ReadOnly);
    EXPECT_EQ(MakeDZStream(download, executable.size())->data(), executable);
    EXPECT_THROW(MakeDZStream(download, executable.size() - 1), EZDecompressionError);
}

TEST_F(UpdaterTest, AMissingFileOnTheStoreKeepsTheOldStation)
{
    const QByteArray old = StandIn(1, 2);
    Install(old);
    fDeployment->Exec("insert into QZ_Pollaris_versions (version) values (?)", {V1_3});
    Run();
    EXPECT_EQ(Installed(), old);
    EXPECT_EQ(fMessages, std::vector<QString>{UpdaterText(utUpdateFailed, LanguageEnglish)});
}

} // namespace

namespace {

// The window while it downloads, drawn into an image as a person sees it; with
// POLLARIS_SCREENSHOT_DIR set the image is kept there as updater-downloading[-ru].png.
TEST_F(UpdaterTest, TheWindowWhileDownloading)
{
    Install(StandIn(1, 2));
    Publish(V1_3, StandIn(1, 3) + RandomBytes(3 * 1024 * 1024));
    for (const auto& [language, name] : {std::pair{LanguageEnglish, "updater-downloading"},
                                         std::pair{LanguageRussian, "updater-downloading-ru"}}) {
        TPollarisRegistry().SetLanguageIndex(language);
        QImage image;
        auto form = Run([&](TFormMain& running) {
            auto* bar = running.findChild<QProgressBar*>("cxProgressBar");
            if (image.isNull() && bar->isVisible() && bar->value() > 0)
                image = running.grab().toImage();
        });
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.size(), QSize(801, 157));
        EXPECT_FALSE(image.allGray());
        EXPECT_EQ(form->windowTitle(), UpdaterText(utWindowCaption, language));
        const QString folder = qEnvironmentVariable("POLLARIS_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            EXPECT_TRUE(image.save(QDir(folder).filePath(QString::fromUtf8(name) + ".png")));
        }
        // The next run starts from the old version again.
        Install(StandIn(1, 2));
    }
}

} // namespace
