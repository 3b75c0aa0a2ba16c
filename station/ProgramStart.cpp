#include "ProgramStart.h"
#include "CursorService.h"
#include "DesktopFileOpener.h"
#include "FormMain.h"
#include "IntegrityProbes.h"
#include "LogFile.h"
#include "MessageService.h"
#include "PollarisApplication.h"
#include "PollarisRegistry.h"
#include "ScreenCursors.h"
#include "StationLog.h"
#include "StationStyle.h"
#include "StationTexts.h"
#include "VeltranoUtils.h"

#include <QDir>
#include <QLockFile>
#include <QScreen>

namespace {

// One station per machine: a second one would run the same exam beside the first with its own
// copy of the answers. The second start is noted for the running exam, which reports it.
bool IsOtherStationRunning(const TStationOptions& options, QLockFile& lock)
{
    QDir().mkpath(options.DataFolder);
    // A lock left by a station that was killed is taken over (QLockFile checks its process).
    if (lock.tryLock(0))
        return false;
    if (lock.error() != QLockFile::LockFailedError) {
        qCWarning(lcWorkflow) << "The station's lock file" << options.DataFolder
                              << "cannot be used:" << lock.error();
        return false;
    }
    NoteOtherStart(options.DataFolder);
    SetInterfaceLanguage(TPollarisRegistry().LanguageIndex());
    TMessageService::MessageBox(Translate(otAlreadyRunning), QStringLiteral("Pollaris"));
    return true;
}

} // namespace

int RunPollaris(int argc, char** argv)
{
    TPollarisApplication application(argc, argv);
    if (!TVeltranoUtils::InternetAccess()) {
        // Said before any text table is in use, so in English only.
        TMessageService::MessageBox(
            QStringLiteral("There is no network connection! Please check the connection!"),
            QStringLiteral("Veltrano"));
        return 1;
    }
    ApplyLightStyle(application);
    const TStationOptions options = TStationOptions::ForRunningProgram();
    // Where a school's IT person finds what went wrong behind a generic message.
    LogFile::Install(options.DataFolder, QStringLiteral("Pollaris"));
    QLockFile lock(QDir(options.DataFolder).filePath(QStringLiteral("Pollaris.lock")));
    if (IsOtherStationRunning(options, lock))
        return 1;
    // The renderers set their cursors through this service from their first paint on.
    TWinCursorService::Instance();
    // Media of the questions open through this manager; it empties what earlier runs left.
    TCrossPlatformTempFileManager tempFiles(DesktopFileOpener());
    TFormMain formMain(options);
    TScreenCursors::Register();
    if (formMain.Ended())
        return 0;
    // Sized to the screen first: a display without a window manager ignores the maximized
    // state, and the window would keep its smallest size.
    formMain.setGeometry(formMain.screen()->availableGeometry());
    formMain.showMaximized();
    return application.exec();
}
