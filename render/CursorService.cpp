/*
 * Maps the station's cursor numbers to cursor shapes. Numbers 1 to 12 come from 32 × 32 resource
 * images with fixed hot spots, and 13 gives a blank cursor. A single service per process records
 * the number set last, and the forms set their shapes from what it returns.
 */
#include "CursorService.h"

#include <QPixmap>
#include <array>

namespace {

struct TCursorImage
{
    const char* Resource;
    int HotX;
    int HotY;
};

// Hot spots of the 32 x 32 images: the arrow's tip, the hands' palms, the middle of the rest.
constexpr std::array<TCursorImage, 12> CursorImages{{
    {":/cursors/1_topleft_bottomright.png", 16, 16},
    {":/cursors/2_bottomleft_topright.png", 16, 16},
    {":/cursors/3_horizontal.png", 16, 16},
    {":/cursors/4_vertical.png", 16, 16},
    {":/cursors/5_move.png", 16, 16},
    {":/cursors/6_select.png", 1, 1},
    {":/cursors/7_zoom_in.png", 12, 12},
    {":/cursors/8_zoom_out.png", 12, 12},
    {":/cursors/9_hand_open.png", 16, 16},
    {":/cursors/10_hand_catch.png", 16, 16},
    {":/cursors/11_drag_object.png", 1, 1},
    {":/cursors/12_drag.png", 1, 1},
}};

constexpr int NoImageCursor = 13;

} // namespace

TWinCursorService::TWinCursorService()
{
    // Registers the compiled-in cursors resource, so the ":/cursors/" paths resolve before the
    // first cursor is made.
    Q_INIT_RESOURCE(cursors);
}

TWinCursorService& TWinCursorService::Instance()
{
    // A function-local static is built on first use, and C++ makes that construction happen only
    // once, even under concurrent calls.
    static TWinCursorService service;
    return service;
}

std::optional<QCursor> TWinCursorService::ResourceCursor(int cursor)
{
    // A number outside 1 to 12 gives no cursor, and so does a missing or unreadable image.
    if (cursor < 1 || cursor > int(CursorImages.size()))
        return std::nullopt;
    const TCursorImage& image = CursorImages[size_t(cursor - 1)];
    const QPixmap pixmap(QString::fromLatin1(image.Resource));
    if (pixmap.isNull())
        return std::nullopt;
    return QCursor(pixmap, image.HotX, image.HotY);
}

std::optional<QCursor> TWinCursorService::SetCursor(int cursor)
{
    // The number is stored even when no shape results, so GetCursor reports it regardless.
    fCursor = cursor;
    if (cursor == NoImageCursor)
        return QCursor(Qt::BlankCursor);
    return ResourceCursor(cursor);
}
