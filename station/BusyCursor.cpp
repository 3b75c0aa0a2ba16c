/*
 * Shows an animated busy cursor for the lifetime of each TBusyCursor. Every guard pushes an
 * override cursor and pops it when it is destroyed. A shared depth counter starts one
 * application-wide timer for the first guard and stops it when the last guard ends. The timer
 * steps through the busy frames, replacing the top override cursor each time.
 */
#include "BusyCursor.h"
#include "ScreenCursors.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

namespace {

int Depth = 0;
qsizetype Frame = 0;

// The animation's timer lives with the application object.
QTimer* Animation()
{
    // QPointer becomes null if the application object, its parent, deletes the timer; the next
    // call then creates a new timer.
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(TBusyCursor::FrameInterval);
        QObject::connect(timer, &QTimer::timeout, [] {
            const QList<QCursor>& frames = TScreenCursors::BusyFrames();
            // Wraps to the first frame after the last one; with 8 frames, Frame 7 becomes 0.
            Frame = (Frame + 1) % frames.size();
            QGuiApplication::changeOverrideCursor(frames[Frame]);
        });
    }
    return timer;
}

} // namespace

TBusyCursor::TBusyCursor()
{
    // Every new guard, nested or not, restarts the animation at the first frame.
    Frame = 0;
    QGuiApplication::setOverrideCursor(TScreenCursors::BusyFrames().front());
    // Only the outermost guard starts the timer; an inner guard just pushes its own cursor.
    if (Depth++ == 0)
        Animation()->start();
}

TBusyCursor::~TBusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
    if (--Depth == 0)
        Animation()->stop();
}
