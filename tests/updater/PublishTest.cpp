// pollaris-admin version keygen and version publish, and the updater installing what was
// published, against the real servers.

#include "UpdaterFixture.h"

#include "FileVersion.h"
#include "ProgramNames.h"
#include "PublishedVersion.h"
#include "UpdateRegistry.h"
#include "UpdaterTexts.h"
#include "ZlibCodec.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace {

// The major number goes in the high 16 bits and the minor in the low 16: 1.3 is 65536 + 3 = 65539.
constexpr quint32 V1_3 = (1u << 16) | 3;
constexpr quint32 V1_4 = (1u << 16) | 4;

class PublishTest : public UpdaterFixture
{
protected:
    // A skipped fixture has set nothing up, so nothing more is done. The organizer vault uses the
    // deployment's organizer account, and the key file is only named here; KeyGen creates it.
    void SetUp() override
    {
        UpdaterFixture::SetUp();
        if (IsSkipped())
            return;
        fVault = fWorkDir.filePath("organizer.qvz");
        SaveVault(fVault, fDeployment->OrganizerSettings());
        fKeyFile = fWorkDir.filePath("signing.key");
    }

    struct TRun
    {
        int Status = -1;
        QString Out, Err;
    };
    // The child runs with HOME set to the temporary work folder. It is given up to 60 s and
    // returns its exit code and both outputs as text.
    TRun Admin(const QStringList& args)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", fWorkDir.path());
        process.setProcessEnvironment(environment);
        process.start(POLLARIS_ADMIN_PROGRAM, args);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    // Makes the key pair and takes its public key as the updater's.
    void KeyGen()
    {
        // keygen writes the secret key file and a ".pub" file beside it holding the public key as
        // hex.
        const TRun run = Admin({"version", "keygen", fKeyFile});
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        QFile pub(fKeyFile + ".pub");
        ASSERT_TRUE(pub.open(QIODevice::ReadOnly));
        fKeys.PublicKey = KeyFromHex(pub.readAll(), VersionPublicKeyLength);
        ASSERT_EQ(fKeys.PublicKey.size(), VersionPublicKeyLength);
    }
    // The file is always written under the same name, truncated, so the bad-key publish later
    // reuses the last bytes written there.
    TRun PublishExe(const QByteArray& executable)
    {
        const QString file = fWorkDir.filePath("Pollaris-new");
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(executable);
        out.close();
        return Admin({"version", "publish", "--vault", fVault, "--signing-key", fKeyFile, file});
    }
    // coalesce gives 0 when no version row exists.
    quint32 Published()
    {
        return fDeployment->Value("select coalesce(max(version), 0) from QZ_Pollaris_versions")
            .toUInt();
    }

    QTemporaryDir fWorkDir;
    QString fVault;
    QString fKeyFile;
};

TEST_F(PublishTest, APublishedVersionIsInstalledAndRuns)
{
    KeyGen();
    // Readable by its owner only.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // No group or other permission bit may be set on the secret key.
    EXPECT_EQ(QFileInfo(fKeyFile).permissions() & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFileInfo(fKeyFile).permissions() & QFileDevice::ReadOwner);
    // A key pair is never overwritten.
    EXPECT_NE(Admin({"version", "keygen", fKeyFile}).Status, 0);

    const QByteArray next = StandIn(1, 3);
    const TRun run = PublishExe(next);
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(Published(), V1_3);
    // A publish stores exactly two files: the version file and its signature.
    EXPECT_EQ(QDir(fVersionsDir).entryList(QDir::Files),
              (QStringList{VersionFileName(V1_3), VersionSignatureName(V1_3)}));

    // The updater starts from an installed 1.2 and runs with the real program start, so it must
    // fetch, check and install 1.3.
    Install(StandIn(1, 2));
    TTarvionUpdateRegistry().SetExecuteParam("--from updater");
    Run({}, true);
    EXPECT_EQ(Installed(), next);
    EXPECT_TRUE(fMessages.empty());
    // The new station really runs: the stand-in notes its arguments.
    QFile started(InstallPath() + "started");
    const QDeadlineTimer deadline(10000);
    // The started program runs on its own, so its "started" file is polled for up to 10 s.
    while (!started.exists() && !deadline.hasExpired())
        QThread::msleep(10);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(started.readAll(), "--from updater\n");
}

TEST_F(PublishTest, ATamperedVersionIsRefused)
{
    KeyGen();
    const QByteArray next = StandIn(1, 3);
    ASSERT_EQ(PublishExe(next).Status, 0);
    QByteArray tampered = next;
    // Changing the script and storing it compressed again leaves the signature from the publish,
    // which no longer matches.
    tampered.replace("exit 0", "exit 1");
    QFile stored(fVersionsDir + '/' + VersionFileName(V1_3));
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stored.write(ZDeflate(tampered));
    stored.close();

    const QByteArray old = StandIn(1, 2);
    Install(old);
    Run();
    EXPECT_EQ(Installed(), old);
    // The updater keeps the old program, shows only the update-failed message and still starts a
    // program once.
    EXPECT_EQ(fMessages, std::vector<QString>{UpdaterText(utUpdateFailed, 0)});
    ASSERT_EQ(fStarts.size(), 1u);
}

TEST_F(PublishTest, AFailedPublishKeepsThePreviousVersion)
{
    KeyGen();
    const QByteArray first = StandIn(1, 3);
    ASSERT_EQ(PublishExe(first).Status, 0);

    // Refused before anything goes out: no version record, version 0, a key that is no key.
    EXPECT_NE(PublishExe("no record here").Status, 0);
    // A version record of 0.0 is refused as well.
    EXPECT_NE(PublishExe(StandIn(0, 0)).Status, 0);
    QFile key(fWorkDir.filePath("bad.key"));
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write("not a key\n");
    key.close();
    const TRun badKey = Admin({"version", "publish", "--vault", fVault, "--signing-key",
                               key.fileName(), fWorkDir.filePath("Pollaris-new")});
    EXPECT_NE(badKey.Status, 0);
    // The upload itself fails: a folder is in the way of the temporary name.
    ASSERT_TRUE(QDir().mkpath(fVersionsDir + '/' + VersionFileName(V1_4) + ".upload"));
    const TRun failed = PublishExe(StandIn(1, 4));
    EXPECT_NE(failed.Status, 0);
    EXPECT_FALSE(failed.Err.isEmpty());
    EXPECT_EQ(Published(), V1_3);
    EXPECT_FALSE(QFileInfo::exists(fVersionsDir + '/' + VersionFileName(V1_4)));

    // With 1.3 still the highest row, the updater installs the first published program.
    Install(StandIn(1, 2));
    Run();
    EXPECT_EQ(Installed(), first);
}

} // namespace
