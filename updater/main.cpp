/*
 * Starts the updater. The form does its work from its timers, and the event loop runs until the
 * form's window closes.
 */
#include "FormMain.h"

#include <QApplication>
#include <QScreen>
#include <QStyleFactory>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TFormMain form(TUpdaterOptions::ForRunningProgram());
    // The constructor may already have found nothing to do. Then no window is shown and the
    // program ends at once.
    if (form.Ended())
        return 0;
    // Centred on the screen, as the window is designed.
    if (const QScreen* screen = form.screen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.show();
    return application.exec();
}
