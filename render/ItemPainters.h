#pragma once

#include "PaintFrame.h"

#include <QSizeF>

class TPageItem;
class TTextItem;

// The whole paint rectangle white.
void PaintBlank(QPainter& painter, const QRectF& rect, const TDrawScale& scale);

// A header or footer line. A one-line text that does not fit the rectangle is drawn uniformly
// smaller until it does; a text is never drawn larger than its own font.
void PaintTextItem(QPainter& painter, const QRectF& rect, const TDrawScale& scale,
                   const TTextItem& item);

// The scale at which an image of the given size fits the view: 1 when it is smaller in both
// directions, otherwise the larger scale at which it still fits. Never above 1 for an image
// smaller than the view, exactly 1 for an image as wide as the view.
qreal FitScale(const QSizeF& image, const QSizeF& view);

// The first image of a page (also an advert page): fitted, centred, never enlarged. Content
// that is not a readable image raises EPollarisError after the view was cleared.
void PaintSingleImage(QPainter& painter, const QRectF& rect, const TDrawScale& scale,
                      const TPageItem& item);

// The font a text item asks for, its size in the drawing's own units.
QFont TextItemFont(const QPainter& painter, const TTextItem& item);
