#include "PollarisApplication.h"
#include "ErrorHandler.h"

TPollarisApplication::TPollarisApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Pollaris"));
    setApplicationDisplayName(QStringLiteral("Pollaris"));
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
