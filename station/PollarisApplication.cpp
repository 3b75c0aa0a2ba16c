#include "PollarisApplication.h"
#include "ErrorHandler.h"

TPollarisApplication::TPollarisApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // No display name of its own: the window system would append it to the caption
    // ("Pollaris 1.5 — Pollaris"); message boxes fall back to the application name.
    setApplicationName(QStringLiteral("Pollaris"));
}

bool TPollarisApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportEscapedError();
        return true;
    }
}
