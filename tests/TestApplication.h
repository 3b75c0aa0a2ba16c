#pragma once

#include <QApplication>

// The one QApplication of a test program, made on first use and never destroyed: Qt's own
// statics are gone by the time a static application would be. offscreen forces the offscreen
// platform even where a display is set; otherwise the environment decides (ctest sets
// offscreen, a screenshot run under Xvfb does not).
inline void EnsureTestApplication(bool offscreen = false)
{
    if (QApplication::instance())
        return;
    if (offscreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "pollaris_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    Q_UNUSED(application);
}
