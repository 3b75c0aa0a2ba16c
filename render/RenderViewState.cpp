/*
 * Pointer hit tests on half-open rectangles; HitRect scans in order, so with overlapping
 * rectangles the one with the lower number wins.
 */
#include "RenderViewState.h"

bool RectHolds(const QRectF& rect, const QPointF& point)
{
    return rect.left() <= point.x() && point.x() < rect.right() && rect.top() <= point.y() &&
           point.y() < rect.bottom();
}

int HitRect(const std::vector<QRectF>& rects, const QPointF& point)
{
    for (size_t i = 0; i < rects.size(); ++i) {
        if (RectHolds(rects[i], point))
            return int(i) + 1;
    }
    return 0;
}
