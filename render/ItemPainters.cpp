/*
 * Turns page items into painting. Text items get a Qt font built from their own settings and are
 * either fitted to the view by LayOutText or drawn in their own bounds. Image items are decoded
 * from their content and fitted by FitScale. Each painter opens a TPaintFrame and does nothing on
 * an inactive painter; it clears the view to white and only then checks the item's type and mode,
 * so an item of the wrong kind leaves a white view. The TViewport's zoom and offset apply where
 * content is larger than the view.
 */
#include "ItemPainters.h"

#include "PageItems.h"
#include "PollarisError.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <array>

namespace {

int QtWeight(TFontWeight weight)
{
    // Indexed by the weight's enum value; a value past the table falls back to 400, Qt's normal
    // weight.
    static constexpr std::array<int, 11> Weights{100, 200, 300, 350, 400, 500,
                                                 600, 700, 800, 900, 950};
    const auto index = size_t(weight);
    return index < Weights.size() ? Weights[index] : 400;
}

int QtStretch(TFontStretch stretch)
{
    // The same scheme for the width: out of range gives 100, unstretched.
    static constexpr std::array<int, 9> Stretches{50, 62, 75, 87, 100, 112, 125, 150, 200};
    const auto index = size_t(stretch);
    return index < Stretches.size() ? Stretches[index] : 100;
}

Qt::Alignment QtAlign(TTextAlign horz, TTextAlign vert)
{
    Qt::Alignment align;
    // Leading maps to left or top and Trailing to right or bottom; any other value centres on that
    // axis.
    switch (horz) {
    case TTextAlign::Leading:
        align |= Qt::AlignLeft;
        break;
    case TTextAlign::Trailing:
        align |= Qt::AlignRight;
        break;
    default:
        align |= Qt::AlignHCenter;
    }
    switch (vert) {
    case TTextAlign::Leading:
        align |= Qt::AlignTop;
        break;
    case TTextAlign::Trailing:
        align |= Qt::AlignBottom;
        break;
    default:
        align |= Qt::AlignVCenter;
    }
    return align;
}

int TextFlags(const TTextItem& item)
{
    return int(QtAlign(item.HorzAlign(), item.VertAlign())) |
           (item.WordWrap() ? int(Qt::TextWordWrap) : 0);
}

QRectF ToQRectF(const TRectF& r)
{
    return QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom));
}

} // namespace

void PaintBlank(QPainter& painter, const QRectF& rect, const TDrawScale& scale)
{
    TPaintFrame frame(painter, rect, scale);
    if (frame.Active())
        frame.ClearToWhite();
}

QFont TextItemFont(const QPaintDevice* device, const TTextItem& item, qreal zoom)
{
    const TFontSettings& settings = item.Font();
    QFont font(settings.Family());
    font.setPointSizeF(FontPointSize(device, settings.Size() * zoom));
    font.setWeight(QFont::Weight(QtWeight(settings.Style().Weight)));
    font.setStretch(QtStretch(settings.Style().Stretch));
    if (settings.Style().Slant == TFontSlant::Italic)
        font.setStyle(QFont::StyleItalic);
    else if (settings.Style().Slant == TFontSlant::Oblique)
        font.setStyle(QFont::StyleOblique);
    font.setUnderline(settings.Style().Underline());
    font.setStrikeOut(settings.Style().StrikeOut());
    return font;
}

TTextLayout LayOutText(const QPaintDevice* device, const TTextItem& item, const QSizeF& view,
                       qreal zoom)
{
    TTextLayout layout;
    layout.Font = TextItemFont(device, item, zoom);
    const QFontMetricsF metrics(layout.Font, device);
    layout.Wrapped = item.WordWrap();
    if (!layout.Wrapped) {
        const QSizeF extent = metrics.size(0, item.Text());
        if (view.width() >= extent.width() && view.height() >= extent.height())
            return layout;
        // This factor fits the single line in both directions. Example: a view of 200 by 50 and a
        // text of 400 by 20 give 0.5. At font size 30 the drawn size is 15, which is kept as
        // Scale; at size 20 it would be 10, below 12, and the text wraps.
        const qreal s = qMin(view.width() / extent.width(), view.height() / extent.height());
        if (s * item.Font().Size() * zoom >= MinReadableTextSize) {
            layout.Scale = s;
            return layout;
        }
        // Shrunk to one line it could not be read: it wraps instead.
        layout.Wrapped = true;
    }
    // The wrapped height is measured at the width inside both margins, never under 1, against a
    // practically unlimited height, and then the margins are added back.
    const qreal width = qMax<qreal>(1, view.width() - 2 * WrappedTextMargin);
    layout.Height =
        metrics
            .boundingRect(QRectF(0, 0, width, 1e9),
                          int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), item.Text())
            .height() +
        2 * WrappedTextMargin;
    return layout;
}

void PaintTextItem(QPainter& painter, const QRectF& rect, const TDrawScale& scale,
                   const TTextItem& item, const TViewport& viewport)
{
    TPaintFrame frame(painter, rect, scale);
    if (!frame.Active())
        return;
    frame.ClearToWhite();
    if (item.ItemType() != itText)
        return;
    frame.SetMatrix(ToQTransform(item.Matrix()));
    painter.setPen(ToQColor(item.FontColor()));
    painter.setOpacity(item.Opacity());
    // Complex items are drawn in their own bounds under their own matrix, with no fitting or
    // wrapping.
    if (item.ItemMode() == imComplex) {
        painter.setFont(TextItemFont(painter.device(), item, viewport.Zoom));
        painter.drawText(ToQRectF(item.Bounds()), TextFlags(item), item.Text());
        return;
    }
    const TTextLayout layout = LayOutText(painter.device(), item, rect.size(), viewport.Zoom);
    painter.setFont(layout.Font);
    if (layout.Wrapped) {
        // Wrapped inside the view at the text's own size; a text taller than the view starts
        // at the top and is scrolled by the viewport's offset.
        frame.SetMatrix(QTransform());
        const int align = int(QtAlign(item.HorzAlign(), item.VertAlign()));
        const bool fits = layout.Height <= rect.height();
        QRectF box = rect.adjusted(WrappedTextMargin, WrappedTextMargin, -WrappedTextMargin,
                                   -WrappedTextMargin);
        // When the text is too tall, the box starts at the top, is moved up by the offset and
        // takes the text's full height. Example: with a layout height of 500 and an offset of 100,
        // the box top is the rect top plus 12 minus 100 and the box is 476 high; the clip keeps it
        // inside the view.
        if (!fits)
            box = QRectF(box.left(), rect.top() + WrappedTextMargin - viewport.Offset.y(),
                         box.width(), layout.Height - 2 * WrappedTextMargin);
        painter.setClipRect(rect);
        painter.drawText(box, align | int(Qt::TextWordWrap), item.Text());
        return;
    }
    QRectF textRect = rect;
    if (layout.Scale != 1) {
        // The scaling replaces the item's own matrix.
        const qreal s = layout.Scale;
        // The scale is applied first and then the move to the view's corner, so textRect is in
        // unscaled units: with Scale 0.5, a 200 by 50 view gets a 400 by 100 box drawn at half
        // size.
        frame.SetMatrix(QTransform::fromScale(s, s) *
                        QTransform::fromTranslate(rect.left(), rect.top()));
        textRect = QRectF(0, 0, rect.width() / s, rect.height() / s);
    }
    painter.drawText(textRect, TextFlags(item), item.Text());
}

QSizeF ImageItemSize(const TPageItem& item, const QSizeF& view, qreal zoom)
{
    const auto* media = dynamic_cast<const TMediaItem*>(&item);
    if (!media || item.ItemType() != itImage)
        return {};
    // The size is read through QImageReader over a buffer on the content; an unknown or empty size
    // gives an empty result.
    QByteArray bytes = media->Content();
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QSizeF size = reader.size();
    if (size.isEmpty())
        return {};
    // Example: an 800 by 600 image in a 400 by 400 view fits at 0.5, giving 400 by 300, and at
    // zoom 1.5 it is drawn at 600 by 450.
    return size * FitScale(size, view) * zoom;
}

qreal FitScale(const QSizeF& image, const QSizeF& view)
{
    // Only an image strictly smaller in both directions keeps its size; one that is equal in one
    // direction already goes to the fitting below.
    if (image.width() < view.width() && image.height() < view.height())
        return 1;
    // This is an aspect comparison by cross-multiplication: an image relatively wider than the
    // view is limited by the width, otherwise by the height.
    if (view.height() * image.width() >= view.width() * image.height())
        return view.width() / image.width();
    return view.height() / image.height();
}

void PaintSingleImage(QPainter& painter, const QRectF& rect, const TDrawScale& scale,
                      const TPageItem& item, const TViewport& viewport)
{
    TPaintFrame frame(painter, rect, scale);
    if (!frame.Active())
        return;
    const auto* media = dynamic_cast<const TMediaItem*>(&item);
    const QImage image = media ? QImage::fromData(media->Content()) : QImage();
    frame.ClearToWhite();
    if (item.ItemType() != itImage)
        return;
    if (image.isNull())
        throw EPollarisError(QStringLiteral("Unsupported image format"));
    frame.SetMatrix(ToQTransform(item.Matrix()));
    const qreal s = FitScale(image.size(), rect.size()) * viewport.Zoom;
    const QSizeF drawn(image.width() * s, image.height() * s);
    // Centred where it fits; an enlarged image larger than the view is scrolled.
    const auto start = [](qreal from, qreal view, qreal length, qreal offset) {
        // Per axis, the image is centred when its drawn length fits, otherwise moved back by the
        // offset. Example: in a view 400 wide, an image drawn 600 wide with offset 100 starts 100
        // left of the view.
        return length <= view ? from + (view - length) / 2 : from - offset;
    };
    const QRectF target(start(rect.left(), rect.width(), drawn.width(), viewport.Offset.x()),
                        start(rect.top(), rect.height(), drawn.height(), viewport.Offset.y()),
                        drawn.width(), drawn.height());
    // Items in other modes get only the white view.
    if (item.ItemMode() != imSingle)
        return;
    painter.setOpacity(item.Opacity());
    // With smoothing off, scaled pixels are drawn without filtering.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image);
}
