#pragma once

#include <QCursor>
#include <optional>

// The station's numbered cursors, drawn from the program's resources: 1 diagonal resize
// (top-left/bottom-right), 2 diagonal resize (bottom-left/top-right), 3 horizontal resize,
// 4 vertical resize, 5 move, 6 the selection arrow (the renderer's normal cursor), 7 zoom in,
// 8 zoom out, 9 open hand, 10 catching hand, 11 drag object, 12 drag. Cursor 13 has no image
// here and shows no cursor. One service per process; every renderer form sets its cursor
// through it.
class TWinCursorService
{
public:
    static constexpr int NormalCursor = 6;

    static TWinCursorService& Instance();

    // Stores the number; for 1 to 13 gives the shape to show, for other numbers none (the
    // shape shown stays as it is).
    std::optional<QCursor> SetCursor(int cursor);
    // The number stored last, 0 at start.
    int GetCursor() const { return fCursor; }

    // The resource cursor with that number (1 to 12), or none.
    static std::optional<QCursor> ResourceCursor(int cursor);

private:
    TWinCursorService();
    int fCursor = 0;
};
