#pragma once

#include <QCursor>
#include <QList>

// The station's numbered screen cursors 1 to 13. Cursors 1 to 12 are the page renderer's
// (see TWinCursorService); cursor 13, "CURSOR_ANIWAIT", is the animated busy cursor of the
// whole station, a cycle of frames.
class TScreenCursors
{
public:
    static constexpr int BusyCursor = 13;
    static constexpr int Count = 13;

    // Loads the thirteen cursors from the program's resources; done once at program start.
    static void Register();
    // The cursor with that number (the first frame for 13); the arrow for an unknown number.
    static QCursor Cursor(int number);
    // The frames of the busy cursor, in order; never empty once registered.
    static const QList<QCursor>& BusyFrames();
};
