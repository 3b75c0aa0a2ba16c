#pragma once

#include "PaintFrame.h"

#include <QPointF>
#include <QSizeF>

class TPageItem;
class TTextItem;

// The whole paint rectangle white.
void PaintBlank(QPainter& painter, const QRectF& rect, const TDrawScale& scale);

// How a page is seen on screen: enlarged by the examinee's zoom, and how far a page larger than
// its view is scrolled. Pictures for paper use the default.
struct TViewport
{
    qreal Zoom = 1;
    QPointF Offset;
};

// Text drawn smaller than this (in the drawing's units) to fit one line could not be read.
constexpr qreal MinReadableTextSize = 12;
// The space between a wrapped text and the edges of its view.
constexpr qreal WrappedTextMargin = 12;

// How a single-mode text item fits a view: its font (enlarged by the zoom); a one-line text that
// does not fit is shrunk by Scale; a text that wraps (its own WordWrap, or a line that would have
// to shrink below MinReadableTextSize) keeps its size and needs Height, margins included.
struct TTextLayout
{
    QFont Font;
    qreal Scale = 1;
    bool Wrapped = false;
    qreal Height = 0;
};
TTextLayout LayOutText(const QPaintDevice* device, const TTextItem& item, const QSizeF& view,
                       qreal zoom);

// A text page, header or footer line as LayOutText fits it; a wrapped text taller than the view
// is drawn from the viewport's offset down. A text is never drawn larger than its own font
// (times the zoom).
void PaintTextItem(QPainter& painter, const QRectF& rect, const TDrawScale& scale,
                   const TTextItem& item, const TViewport& viewport = {});

// The scale at which an image of the given size fits the view: 1 when it is smaller in both
// directions, otherwise the larger scale at which it still fits. Never above 1 for an image
// smaller than the view, exactly 1 for an image as wide as the view.
qreal FitScale(const QSizeF& image, const QSizeF& view);

// The first image of a page (also an advert page): fitted, centred, never enlarged but by the
// zoom; a zoomed image larger than the view is drawn from the viewport's offset. Content that is
// not a readable image raises EPollarisError after the view was cleared.
void PaintSingleImage(QPainter& painter, const QRectF& rect, const TDrawScale& scale,
                      const TPageItem& item, const TViewport& viewport = {});
// The size an image item is drawn at in a view of the given size; empty for anything else.
QSizeF ImageItemSize(const TPageItem& item, const QSizeF& view, qreal zoom);

// The font a text item asks for, its size in the drawing's own units times the zoom.
QFont TextItemFont(const QPaintDevice* device, const TTextItem& item, qreal zoom = 1);
