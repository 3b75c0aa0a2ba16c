#pragma once

#include "FormMain.h"
#include "ServerTestEnv.h"
#include "VersionSignature.h"

#include <QTemporaryDir>
#include <memory>
#include <vector>

// An updater against a deployment of its own: the user's settings in a temporary folder, the
// vault in a temporary program folder, a station folder holding a stand-in executable, a
// versions folder on the file store, and a key pair of the test's own. Messages and program
// starts are recorded instead of shown and run.
class UpdaterFixture : public testing::Test
{
protected:
    struct TStart
    {
        QString Program;
        QStringList Arguments;
    };

    void SetUp() override;
    void TearDown() override;

    // A small stand-in for the station: a shell script that records its start, followed by a
    // version record; tag makes two of the same version differ.
    static QByteArray StandIn(quint16 major, quint16 minor, const QByteArray& tag = {});
    // The stand-in as the station's executable in the install folder.
    void Install(const QByteArray& executable);
    QByteArray Installed() const;

    // Puts files on the file store as `pollaris-admin version publish` does and adds the row.
    void PublishFiles(quint32 version, const QByteArray& stored, const QByteArray* signature);
    void Publish(quint32 version, const QByteArray& executable);

    // A new updater, run until it ends (or a time-out fails the test); whileRunning is called
    // every millisecond, also during the transfer. startForReal runs the station instead of
    // recording its start.
    std::unique_ptr<TFormMain> Run(const std::function<void(TFormMain&)>& whileRunning = {},
                                   bool startForReal = false);
    // A vault with the given database account and the test's file store.
    void SaveVault(const QString& file, const TDatabaseSettings& database) const;

    QString InstallPath() const { return fInstallDir.path() + '/'; }

    QTemporaryDir fSettingsDir;
    QTemporaryDir fProgramDir;
    QTemporaryDir fInstallDir;
    std::unique_ptr<TTestDeployment> fDeployment;
    QString fFtpPath;     // the vault's Ftp_Path
    QString fVersionsDir; // where the versions folder lies on this machine
    TVersionKeyPair fKeys;
    std::vector<QString> fMessages;
    std::vector<TStart> fStarts;
};
