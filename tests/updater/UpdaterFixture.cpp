/*
 * Prepares and drives the updater tests against real database and FTP servers. SetUp points
 * settings and standard paths at test locations, makes a fresh version key pair and deployment,
 * creates a uniquely named versions folder under the FTP root, writes the station vault into the
 * program folder and stores the install path in the registry. Helpers build shell-script
 * executables carrying a version record, install them, and publish them as compressed files with
 * signatures plus a database row. Run shows the updater window and pumps events until it ends.
 * TearDown drops the deployment and the versions folder and checks that the busy cursor was
 * restored.
 */
#include "UpdaterFixture.h"
#include "TestApplication.h"

#include "FileVersion.h"
#include "ProgramNames.h"
#include "PublishedVersion.h"
#include "QVCryptorEngine.h"
#include "UpdateRegistry.h"
#include "VaultPassphrase.h"
#include "ZlibCodec.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>

namespace {

void EnsureApplication()
{
    EnsureTestApplication();
}

// Stores value under key as a string parameter of the vault.
void AddString(TQVCryptorEngine& vault, const QString& key, const QString& value)
{
    auto param = std::make_unique<TQVCryptorParam>(cptString);
    param->SetStringParam(value);
    vault.Params().AddOrSetValue(key, std::move(param));
}

// Stores value under key as an unsigned 16-bit parameter.
void AddPort(TQVCryptorEngine& vault, const QString& key, quint16 value)
{
    auto param = std::make_unique<TQVCryptorParam>(cptUInt16);
    param->SetUInt16Param(value);
    vault.Params().AddOrSetValue(key, std::move(param));
}

void WriteFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    // A short write fails the test, naming no file.
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

void UpdaterFixture::SetUp()
{
    REQUIRE_DATABASE_SERVER();
    REQUIRE_FTP_SERVER();
    EnsureApplication();
    // Test mode sends QStandardPaths lookups to test locations rather than the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, fSettingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, fSettingsDir.path());
    fKeys = NewVersionKeyPair();
    fDeployment = std::make_unique<TTestDeployment>();

    // No separator after the base folder: the versions folder is glued to it.
    const QString base = QStringLiteral("upd_") + QUuid::createUuid().toString(QUuid::Id128);
    fFtpPath = u'/' + base;
    fVersionsDir = FtpRoot() + u'/' + base + VersionsFolderName;
    ASSERT_TRUE(QDir().mkpath(fVersionsDir));

    // The station vault goes in the program folder under the name the updater looks for.
    SaveVault(fProgramDir.filePath(VaultFileName), fDeployment->StationSettings());
    TTarvionUpdateRegistry().SetInstallPath(InstallPath());
}

// The FTP account is chosen by comparing the database user name with the station's. Both vault
// kinds carry the same FTP path, so the organizer publishes where the station looks.
void UpdaterFixture::SaveVault(const QString& file, const TDatabaseSettings& database) const
{
    // A station's vault carries the stations' read-only FTP account, the organizer's the other.
    const TCloudSettings ftp = database.UserName == fDeployment->StationSettings().UserName
                                   ? StationFtpSettings()
                                   : FtpSettings();
    TQVCryptorEngine vault(VaultPassphrase());
    AddString(vault, "SQL_Provider", database.Provider);
    AddString(vault, "SQL_Server", database.Server);
    AddPort(vault, "SQL_Port", database.Port);
    AddString(vault, "SQL_UserName", database.UserName);
    AddString(vault, "SQL_Password", database.Password);
    AddString(vault, "SQL_Database", database.Database);
    AddString(vault, "FTP_Host", ftp.Host);
    AddPort(vault, "FTP_Port", ftp.Port);
    AddString(vault, "FTP_Username", ftp.UserName);
    AddString(vault, "FTP_Password", ftp.Password);
    AddString(vault, "Ftp_Path", fFtpPath);
    AddString(vault, TlsCaFileKey, database.CaFile);
    vault.SaveToFile(file);
}

void UpdaterFixture::TearDown()
{
    fDeployment.reset();
    // The folder is empty when SetUp stopped before naming the versions folder.
    if (!fVersionsDir.isEmpty())
        QDir(fVersionsDir).removeRecursively();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the hourglass was left on";
    // Override cursors stack, so each one left is removed to keep it from reaching the next test.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

// The script writes its arguments to "started" beside itself and exits 0. The tag line sets apart
// scripts of the same version, and the raw version record for major.minor.0.0 follows at the end.
QByteArray UpdaterFixture::StandIn(quint16 major, quint16 minor, const QByteArray& tag)
{
    const auto record = MakeVersionRecord({major, minor, 0, 0});
    return "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/started\"\nexit 0\n# " + tag + '\n' +
           QByteArray(record.data(), qsizetype(record.size())) + '\n';
}

void UpdaterFixture::Install(const QByteArray& executable)
{
    WriteFile(InstallPath() + StationExecutableName, executable);
    // Only the owner may read, write and run the program.
    QFile::setPermissions(InstallPath() + StationExecutableName,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QByteArray UpdaterFixture::Installed() const
{
    QFile file(InstallPath() + StationExecutableName);
    // A missing file gives "<missing>", so comparisons fail with a readable value.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A null signature publishes the version without a signature file. The database row is written
// last, after the files.
void UpdaterFixture::PublishFiles(quint32 version, const QByteArray& stored,
                                  const QByteArray* signature)
{
    WriteFile(fVersionsDir + u'/' + VersionFileName(version), stored);
    if (signature)
        WriteFile(fVersionsDir + u'/' + VersionSignatureName(version), *signature);
    fDeployment->Exec("insert into QZ_Pollaris_versions (version) values (?)", {version});
}

void UpdaterFixture::Publish(quint32 version, const QByteArray& executable)
{
    // The signature covers the uncompressed program, while the stored file is deflated.
    const QByteArray signature = SignVersion(executable, fKeys.SecretKey);
    PublishFiles(version, ZDeflate(executable), &signature);
}

std::unique_ptr<TFormMain> UpdaterFixture::Run(const std::function<void(TFormMain&)>& whileRunning,
                                               bool startForReal)
{
    TUpdaterOptions options;
    options.ProgramFolder = fProgramDir.path() + '/';
    options.LockFile = fProgramDir.filePath("Pollaris_Mutex");
    options.PublicKey = fKeys.PublicKey;
    // Zero intervals let the updater proceed without its usual waits.
    options.StartInterval = 0;
    options.UpdateInterval = 0;
    options.ShowMessage = [this](const QString& text, const QString&) {
        fMessages.push_back(text);
    };
    options.StartProgram = [this](const QString& program, const QStringList& arguments) {
        fStarts.push_back({program, arguments});
        return true;
    };
    if (startForReal)
        options.StartProgram = TUpdaterOptions::ForRunningProgram().StartProgram;
    auto form = std::make_unique<TFormMain>(options);
    form->show();
    // The test's hand runs also inside the transfer, where the window processes its events.
    QTimer hand;
    // The test's callback also runs during the transfer, while the window processes events.
    hand.setInterval(1);
    TFormMain* running = form.get();
    QObject::connect(&hand, &QTimer::timeout, [&] {
        if (whileRunning)
            whileRunning(*running);
    });
    hand.start();
    const QDeadlineTimer deadline(30000);
    // Events are pumped for up to 30 s; the form is returned so that tests can inspect it after it
    // ends.
    while (!form->Ended() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(form->Ended()) << "the updater did not end";
    return form;
}
