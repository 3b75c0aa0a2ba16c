#pragma once

#include <QApplication>

// The station's application object: an error that escapes an event handler of a window is
// reported by the global error handler instead of ending the program.
class TPollarisApplication : public QApplication
{
public:
    TPollarisApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
