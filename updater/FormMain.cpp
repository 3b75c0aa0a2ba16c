/*
 * Updater window that replaces the station executable with a newer published one and then starts
 * the station. The constructor loads the language and the vault, and after StartInterval the first
 * single-shot timer takes the lock file and compares the installed version with the version in the
 * database. When an update is due, it moves the executable aside as a backup and starts the second
 * timer. That timer downloads the file and its signature over FTP, checks and installs them, and
 * restores the backup on any failure. The abort button or closing the window during the transfer
 * also puts the backup back.
 */
#include "FormMain.h"
#include "Hourglass.h"

#include "ActivityIndicator.h"
#include "DataModuleMain.h"
#include "FileVersion.h"
#include "FtpClient.h"
#include "ProgramNames.h"
#include "PublishedVersion.h"
#include "QtTranslations.h"
#include "QVCryptorEngine.h"
#include "UpdateInstaller.h"
#include "UpdateRegistry.h"
#include "UpdaterTexts.h"
#include "VaultPassphrase.h"
#include "VaultSettings.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

Q_LOGGING_CATEGORY(lcUpdater, "pollaris.updater")

namespace {

constexpr int ClientWidth = 801;
constexpr int ClientHeight = 157;
constexpr int PanelInfoHeight = 38;
constexpr int PanelBottomHeight = 26;

} // namespace

TFormMain::TFormMain(TUpdaterOptions options, QWidget* parent)
    : QWidget(parent), fOptions(std::move(options))
{
    setObjectName(QStringLiteral("FormMain"));
    setFixedSize(ClientWidth, ClientHeight);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    QFont font(QStringLiteral("Segoe UI Semibold"));
    font.setWeight(QFont::DemiBold);
    setFont(font);

    PanelInfo = new QLabel(this);
    PanelInfo->setObjectName(QStringLiteral("PanelInfo"));
    PanelInfo->setFixedHeight(PanelInfoHeight);
    PanelInfo->setAlignment(Qt::AlignCenter);
    PanelInfo->setFrameShape(QFrame::Panel);
    PanelInfo->hide();

    PanelBottom = new QWidget(this);
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    PanelBottom->setFixedHeight(PanelBottomHeight);
    cxProgressBar = new QProgressBar(PanelBottom);
    cxProgressBar->setObjectName(QStringLiteral("cxProgressBar"));
    ButtonAbort = new QPushButton(PanelBottom);
    ButtonAbort->setObjectName(QStringLiteral("ButtonAbort"));
    ButtonAbort->setFixedWidth(120);
    auto* bottom = new QHBoxLayout(PanelBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    bottom->addWidget(cxProgressBar, 1);
    bottom->addWidget(ButtonAbort);
    PanelBottom->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelInfo);
    layout->addStretch(1);
    layout->addWidget(PanelBottom);

    connect(ButtonAbort, &QPushButton::clicked, this, [this] { ButtonAbortClick(); });
    TimerStart.setSingleShot(true);
    TimerStart.setInterval(fOptions.StartInterval);
    Timer.setSingleShot(true);
    Timer.setInterval(fOptions.UpdateInterval);
    connect(&TimerStart, &QTimer::timeout, this, [this] { TimerStartTimer(); });
    connect(&Timer, &QTimer::timeout, this, [this] { TimerTimer(); });

    // FormCreate runs before TimerStart is started, so the first tick always finds the registry
    // and the vault in place.
    try {
        FormCreate();
        TimerStart.start();
    } catch (const std::exception& error) {
        // A damaged vault leaves nothing to update with: say why and end.
        qCWarning(lcUpdater) << "Cannot start:" << error.what();
        ShowMessage(QString::fromUtf8(error.what()));
        End();
    }
}

TFormMain::~TFormMain()
{
    // FormDestroy stops both timers before it releases the members their handlers use, and it
    // drops the lock file last.
    FormDestroy();
}

void TFormMain::FormCreate()
{
    ActivityIndicator = std::make_unique<TActivityIndicator>();
    fRegistry = std::make_unique<TTarvionUpdateRegistry>();
    // The language index is read before any Text call, because every caption depends on it.
    fLanguageIndex = fRegistry->LanguageIndex();
    UseQtTranslations(fLanguageIndex);
    setWindowTitle(Text(utWindowCaption));
    PanelInfo->setText(Text(utDownloading));
    ButtonAbort->setText(Text(utAbort));
    fVault = std::make_unique<TQVCryptorEngine>(VaultPassphrase());
    fVault->LoadFromFile(fOptions.ProgramFolder + VaultFileName);
}

void TFormMain::FormDestroy()
{
    TimerStart.stop();
    Timer.stop();
    ActivityIndicator.reset();
    fDataModule.reset();
    fRegistry.reset();
    fExeStream.reset();
    fVault.reset();
    fLock.reset();
}

QString TFormMain::Text(qint32 entry) const
{
    return UpdaterText(entry, fLanguageIndex);
}

void TFormMain::ShowMessage(const QString& text)
{
    // Without a ShowMessage callback, messages are dropped and only the log records anything.
    if (fOptions.ShowMessage)
        fOptions.ShowMessage(text, windowTitle());
}

void TFormMain::End()
{
    // fEnded lets closeEvent tell this close() apart from a user closing the window mid-transfer.
    fEnded = true;
    TimerStart.stop();
    Timer.stop();
    close();
}

void TFormMain::StartStation()
{
    const QString program = fInstallPath + StationExecutableName;
    // The registry's parameter string is split into separate arguments. A missing StartProgram, or
    // one that returns false, is only logged.
    const QStringList arguments = QProcess::splitCommand(fRegistry->ExecuteParam());
    if (!fOptions.StartProgram || !fOptions.StartProgram(program, arguments))
        qCWarning(lcUpdater) << "Cannot start" << program;
}

quint32 TFormMain::GetVersion(const QString& path)
{
    // The scope operator reaches the free GetVersion, which this member of the same name would
    // otherwise hide.
    return ::GetVersion(path + StationExecutableName);
}

quint32 TFormMain::GetVersionFromBase()
{
    try {
        // The data module is built once and reused. Any exception, including one from building it,
        // yields version 0, which TimerStartTimer treats as a reason to end without starting the
        // station.
        if (!fDataModule) {
            // The same database settings as the station's, from the same vault.
            fDataModule = std::make_unique<TDataModuleMain>(
                DatabaseSettingsSource(*fVault), DatabaseSettingsFromVault(*fVault).Database);
        }
        return fDataModule->GetVersionFromBase();
    } catch (const std::exception& error) {
        qCWarning(lcUpdater) << "The published version cannot be read:" << error.what();
        return 0;
    }
}

void TFormMain::TimerStartTimer()
{
    TimerStart.stop();
    THourglass hourglass;
    fLock = std::make_unique<QLockFile>(fOptions.LockFile);
    // With a stale time of 0 and a wait of 0, a lock held elsewhere is never taken over and never
    // waited for, so a second updater ends at once.
    fLock->setStaleLockTime(0);
    if (!fLock->tryLock(0)) {
        fLock.reset();
        hourglass.Restore();
        ShowMessage(Text(utClosePrograms));
        End();
        return;
    }
    fInstallPath = fRegistry->InstallPath();
    // An updater that ended between the move and the install left only the backup: it is the
    // installed station again.
    if (!fInstallPath.isEmpty() && !QFileInfo::exists(fInstallPath + StationExecutableName) &&
        QFileInfo::exists(fInstallPath + StationBackupName)) {
        qCWarning(lcUpdater) << "Putting back the station left as" << StationBackupName;
        RestoreBackup(fInstallPath);
    }
    fInstalledVersion = GetVersion(fInstallPath);
    fPublishedVersion = GetVersionFromBase();
    if (fPublishedVersion == 0) {
        End();
        return;
    }
    // Example: published 5 over installed 4 starts an update, while equal versions end with the
    // latest-version message and start the station. An empty install path never updates.
    if (fPublishedVersion > fInstalledVersion && !fInstallPath.isEmpty()) {
        // A failed move (a backup left by an earlier attempt) is no reason to stop: the new
        // executable then replaces the old one in place, in one rename.
        const QString station = fInstallPath + StationExecutableName;
        if (!QFile::rename(station, fInstallPath + StationBackupName))
            qCWarning(lcUpdater) << "Cannot move" << station << "aside; it is replaced in place";
        // fAppName is the file that TimerTimer downloads and that OnWorkBegin asks the size of.
        fAppName = VersionFileName(fPublishedVersion);
        hourglass.Restore();
        ShowBusy(true);
        // The lock is kept until the updater ends, so that no second updater moves the
        // backup while this one still needs it.
        Timer.start();
        return;
    }
    hourglass.Restore();
    ShowMessage(Text(utLatestVersion));
    End();
    StartStation();
}

void TFormMain::TimerTimer()
{
    Timer.stop();
    QByteArray signature;
    try {
        // A failed download leaves an empty stream rather than none, so the unpacking and checks
        // below always have a stream to read.
        TDownload download = DownloadUpdateFile(VersionsFolderName, fAppName);
        fExeStream = std::move(download.Executable);
        signature = download.Signature;
    } catch (const std::exception& error) {
        qCWarning(lcUpdater) << "Download failed:" << error.what();
        fExeStream = std::make_unique<QBuffer>();
    }
    ShowBusy(false);
    if (fAbort)
        return; // the abort put the old executable back and ended the updater
    try {
        // The unpacked bytes are checked against the signature, the public key and the published
        // version before anything is written, and the backup is deleted only after the install
        // succeeds.
        const std::unique_ptr<QBuffer> executable = MakeDZStream(*fExeStream);
        CheckUpdate(executable->data(), signature, fOptions.PublicKey, fPublishedVersion);
        InstallExecutable(fInstallPath, executable->data());
        QFile::remove(fInstallPath + StationBackupName);
    } catch (const std::exception& error) {
        qCWarning(lcUpdater) << "Version" << fPublishedVersion << "not installed:" << error.what();
        // The station offers this version no more; a newer one is offered again.
        if (dynamic_cast<const EUpdateRefused*>(&error))
            fRegistry->SetRefusedVersion(fPublishedVersion);
        // Whether the update fails or succeeds, the station is started afterwards from whatever
        // executable is then in place.
        if (!RestoreBackup(fInstallPath))
            qCWarning(lcUpdater) << "No station executable in" << fInstallPath;
        ShowMessage(Text(utUpdateFailed));
    }
    End();
    StartStation();
}

TFormMain::TDownload TFormMain::DownloadUpdateFile(const QString& folder, const QString& file)
{
    TDownload result;
    result.Executable = std::make_unique<QBuffer>();
    result.Executable->open(QIODevice::ReadWrite);
    const TCloudSettings settings = CloudSettingsFromVault(*fVault);
    QByteArray bytes;
    {
        TFtpClient client(settings, TFtpTimeouts{});
        try {
            // The folder is glued to the base folder as it is, without a separator.
            if (client.ChangeDir(settings.Path + folder)) {
                OnWorkBegin(client, 0);
                // Guard that calls OnWorkEnd however the block is left, so the progress panels are
                // hidden even when Get throws.
                struct TEnd
                {
                    TFormMain* Form;
                    ~TEnd() { Form->OnWorkEnd(); }
                } end{this};
                // The callback returns false once fAbort is set, which the processEvents call
                // inside OnWork can do, so an abort reaches Get during the transfer.
                client.Get(file, bytes, [this](qint64 done) {
                    OnWork(done);
                    return !fAbort;
                });
                // The signature is fetched only after a transfer that was not aborted, and a
                // failed fetch clears any partial bytes.
                if (!fAbort && !client.Get(file + QStringLiteral(".sig"), result.Signature, {}))
                    result.Signature.clear();
            }
        } catch (const std::exception& error) {
            qCWarning(lcUpdater) << "Download of" << file << "failed:" << error.what();
        }
        if (!client.LastError().isEmpty())
            qCWarning(lcUpdater) << "Download of" << file << ":" << client.LastError();
        // Cleared before the client is destroyed, so AbortUpdate and closeEvent never reach a dead
        // client, and a close after the transfer is no longer an abort.
        fFtpObject = nullptr;
    }
    result.Executable->buffer() = std::move(bytes);
    // The executable stream is left positioned at its end.
    result.Executable->seek(result.Executable->size());
    return result;
}

void TFormMain::OnWorkBegin(TFtpClient& ASender, qint64)
{
    // Setting fFtpObject is what makes an abort possible from here until DownloadUpdateFile clears
    // it.
    fFtpObject = &ASender;
    cxProgressBar->setMinimum(0);
    const qint64 size = ASender.Size(fAppName);
    // The bar counts in kilobytes, so that files beyond 2 GB still fit its range.
    cxProgressBar->setMaximum(int(std::clamp<qint64>(size / 1024, 0, INT_MAX)));
    cxProgressBar->setValue(0);
    PanelBottom->show();
    PanelInfo->show();
    // Lets the panels paint before the blocking transfer begins.
    QCoreApplication::processEvents();
}

void TFormMain::OnWork(qint64 AWorkCount)
{
    // Capped at the maximum, so a size reported too small, or 0, only pins the bar full or empty.
    cxProgressBar->setValue(int(qMin<qint64>(AWorkCount / 1024, cxProgressBar->maximum())));
    QCoreApplication::processEvents();
}

void TFormMain::OnWorkEnd()
{
    PanelBottom->hide();
    PanelInfo->hide();
    QCoreApplication::processEvents();
}

void TFormMain::ShowBusy(bool on)
{
    fWait = on;
    if (on) {
        ActivityIndicator->setParent(this);
        const int height = TActivityIndicator::Extent;
        // Centred between the panels: x = (801 - 64) / 2 = 368 and y = (157 + 38 - 64 - 26) / 2 =
        // 52 with integer division.
        ActivityIndicator->move((width() - height) / 2,
                                (ClientHeight + PanelInfoHeight - height - PanelBottomHeight) / 2);
        ActivityIndicator->show();
        ActivityIndicator->SetAnimate(true);
    } else {
        ActivityIndicator->SetAnimate(false);
        ActivityIndicator->hide();
        // Detached while hidden, and reparented on each show.
        ActivityIndicator->setParent(nullptr);
    }
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    // Closing the window during the transfer is an abort: the old station goes back.
    if (!fEnded && fFtpObject)
        AbortUpdate(true);
    QWidget::closeEvent(event);
}

void TFormMain::ButtonAbortClick()
{
    AbortUpdate(true);
}

void TFormMain::AbortUpdate(bool on)
{
    fAbort = on;
    // Called with false, this only clears the flag. Outside a transfer, a true call only sets the
    // flag.
    if (!on || !fFtpObject)
        return;
    // The backup goes back where the first tick moved it from.
    fFtpObject->Abort();
    if (!fInstallPath.isEmpty())
        RestoreBackup(fInstallPath);
    // After this, TimerTimer returns early once the transfer stops, so an aborted update does not
    // start the station.
    End();
}
