#pragma once

#include "UpdaterOptions.h"

#include <QBuffer>
#include <QLockFile>
#include <QTimer>
#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class TActivityIndicator;
class TDataModuleMain;
class TFtpClient;
class TQVCryptorEngine;
class TTarvionUpdateRegistry;

// The updater's one window. Its first timer tick decides: another updater running, nothing
// newer published, or an update. An update moves the station's executable to "Pollaris.temp",
// downloads the signed, compressed new version, checks it and installs it in one rename, then
// starts the station again. Whatever goes wrong after the move puts the old executable back.
class TFormMain : public QWidget
{
public:
    explicit TFormMain(TUpdaterOptions options, QWidget* parent = nullptr);
    ~TFormMain() override;

    // The folder+"Pollaris" version; all bits set when the file carries no version record.
    static quint32 GetVersion(const QString& path);
    // The newest published version, 0 when it cannot be read.
    quint32 GetVersionFromBase();

    // The compressed executable and its signature, as far as they arrived.
    struct TDownload
    {
        std::unique_ptr<QBuffer> Executable;
        QByteArray Signature;
    };
    TDownload DownloadUpdateFile(const QString& folder, const QString& file);

    void ShowBusy(bool on);
    void AbortUpdate(bool on);

    // True once the updater has nothing more to do (the program then ends).
    bool Ended() const { return fEnded; }
    // The published version the first tick found; 0 before it.
    quint32 PublishedVersion() const { return fPublishedVersion; }
    TActivityIndicator* BusyIndicator() const { return ActivityIndicator.get(); }

    // The timers' handlers, public so that a test may also call them directly.
    void TimerStartTimer();
    void TimerTimer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    void ButtonAbortClick();
    void OnWorkBegin(TFtpClient& ASender, qint64 AWorkCountMax);
    void OnWork(qint64 AWorkCount);
    void OnWorkEnd();

    QString Text(qint32 entry) const;
    void ShowMessage(const QString& text);
    // Starts the station from the install folder with ExecuteParam; the outcome is logged.
    void StartStation();
    // Closes the window; the program ends with it.
    void End();

    TUpdaterOptions fOptions;

    QLabel* PanelInfo = nullptr;
    QWidget* PanelBottom = nullptr;
    QProgressBar* cxProgressBar = nullptr;
    QPushButton* ButtonAbort = nullptr;
    QTimer TimerStart;
    QTimer Timer;

    TFtpClient* fFtpObject = nullptr;
    bool fWait = false;
    std::unique_ptr<TActivityIndicator> ActivityIndicator;
    bool fAbort = false;
    std::unique_ptr<QBuffer> fExeStream;
    QString fAppName;

    std::unique_ptr<TQVCryptorEngine> fVault;
    std::unique_ptr<TTarvionUpdateRegistry> fRegistry;
    std::unique_ptr<TDataModuleMain> fDataModule;
    std::unique_ptr<QLockFile> fLock;
    qint32 fLanguageIndex = 0;
    QString fInstallPath;
    quint32 fInstalledVersion = 0;
    quint32 fPublishedVersion = 0;
    bool fEnded = false;
};
