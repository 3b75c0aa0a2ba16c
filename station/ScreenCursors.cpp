/*
 * Builds the table of numbered cursors once and serves it. Register loads the eight busy frames
 * from the resources and cursors 1 to 12 from TWinCursorService. Cursor and BusyFrames call
 * Register themselves on first use, so callers need not call it first.
 */
#include "ScreenCursors.h"
#include "CursorService.h"

#include <QPixmap>
#include <array>

namespace {

constexpr int BusyFrameCount = 8;
constexpr int BusyHotSpot = 16;

struct TCursorTable
{
    std::array<QCursor, TScreenCursors::Count> Cursors;
    QList<QCursor> BusyFrames;
    bool Registered = false;
};

TCursorTable& Table()
{
    static TCursorTable table;
    return table;
}

} // namespace

void TScreenCursors::Register()
{
    Q_INIT_RESOURCE(station);
    TCursorTable& table = Table();
    // Cleared first so that a second Register replaces the frames instead of appending eight more.
    table.BusyFrames.clear();
    for (int frame = 1; frame <= BusyFrameCount; ++frame) {
        const QPixmap image(QStringLiteral(":/cursors/13_aniwait_%1.png").arg(frame));
        if (!image.isNull())
            table.BusyFrames.append(QCursor(image, BusyHotSpot, BusyHotSpot));
    }
    // Without its images the busy cursor still shows the system's own wait cursor.
    if (table.BusyFrames.isEmpty())
        table.BusyFrames.append(QCursor(Qt::WaitCursor));
    for (int number = 1; number < BusyCursor; ++number)
        table.Cursors[size_t(number - 1)] =
            TWinCursorService::ResourceCursor(number).value_or(QCursor(Qt::ArrowCursor));
    // Cursor 13 is the first busy frame, or the system wait cursor when no frame image loaded.
    table.Cursors[BusyCursor - 1] = table.BusyFrames.front();
    table.Registered = true;
}

QCursor TScreenCursors::Cursor(int number)
{
    if (!Table().Registered)
        Register();
    if (number < 1 || number > Count)
        return QCursor(Qt::ArrowCursor);
    return Table().Cursors[size_t(number - 1)];
}

const QList<QCursor>& TScreenCursors::BusyFrames()
{
    if (!Table().Registered)
        Register();
    return Table().BusyFrames;
}
