#include "ProgramStart.h"
#include "CursorService.h"
#include "DesktopFileOpener.h"
#include "FormMain.h"
#include "MessageService.h"
#include "PollarisApplication.h"
#include "ScreenCursors.h"
#include "StationStyle.h"
#include "VeltranoUtils.h"

#include <QScreen>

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
    // The renderers set their cursors through this service from their first paint on.
    TWinCursorService::Instance();
    // Media of the questions open through this manager; it empties what earlier runs left.
    TCrossPlatformTempFileManager tempFiles(DesktopFileOpener());
    TFormMain formMain;
    TScreenCursors::Register();
    if (formMain.Ended())
        return 0;
    // Sized to the screen first: a display without a window manager ignores the maximized
    // state, and the window would keep its smallest size.
    formMain.setGeometry(formMain.screen()->availableGeometry());
    formMain.showMaximized();
    return application.exec();
}
