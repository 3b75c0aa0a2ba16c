#include "ItemPainters.h"

#include "PageItems.h"
#include "PollarisError.h"

#include <QFontMetricsF>
#include <QImage>
#include <array>

namespace {

int QtWeight(TFontWeight weight)
{
    static constexpr std::array<int, 11> Weights{100, 200, 300, 350, 400, 500,
                                                 600, 700, 800, 900, 950};
    const auto index = size_t(weight);
    return index < Weights.size() ? Weights[index] : 400;
}

int QtStretch(TFontStretch stretch)
{
    static constexpr std::array<int, 9> Stretches{50, 62, 75, 87, 100, 112, 125, 150, 200};
    const auto index = size_t(stretch);
    return index < Stretches.size() ? Stretches[index] : 100;
}

Qt::Alignment QtAlign(TTextAlign horz, TTextAlign vert)
{
    Qt::Alignment align;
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

QFont TextItemFont(const QPainter& painter, const TTextItem& item)
{
    const TFontSettings& settings = item.Font();
    QFont font(settings.Family());
    font.setPointSizeF(FontPointSize(painter, settings.Size()));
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

void PaintTextItem(QPainter& painter, const QRectF& rect, const TDrawScale& scale,
                   const TTextItem& item)
{
    TPaintFrame frame(painter, rect, scale);
    if (!frame.Active())
        return;
    frame.ClearToWhite();
    if (item.ItemType() != itText)
        return;
    const QFont font = TextItemFont(painter, item);
    painter.setFont(font);
    frame.SetMatrix(ToQTransform(item.Matrix()));
    painter.setPen(ToQColor(item.FontColor()));
    painter.setOpacity(item.Opacity());
    if (item.ItemMode() == imComplex) {
        painter.drawText(ToQRectF(item.Bounds()), TextFlags(item), item.Text());
        return;
    }
    const QSizeF extent = QFontMetricsF(font, painter.device()).size(0, item.Text());
    QRectF textRect = rect;
    if (rect.width() < extent.width() || rect.height() < extent.height()) {
        // The scaling replaces the item's own matrix.
        const qreal s = qMin(rect.width() / extent.width(), rect.height() / extent.height());
        frame.SetMatrix(QTransform::fromScale(s, s) *
                        QTransform::fromTranslate(rect.left(), rect.top()));
        textRect = QRectF(0, 0, rect.width() / s, rect.height() / s);
    }
    painter.drawText(textRect, TextFlags(item), item.Text());
}

qreal FitScale(const QSizeF& image, const QSizeF& view)
{
    if (image.width() < view.width() && image.height() < view.height())
        return 1;
    if (view.height() * image.width() >= view.width() * image.height())
        return view.width() / image.width();
    return view.height() / image.height();
}

void PaintSingleImage(QPainter& painter, const QRectF& rect, const TDrawScale& scale,
                      const TPageItem& item)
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
    const qreal s = FitScale(image.size(), rect.size());
    const QSizeF drawn(image.width() * s, image.height() * s);
    const QRectF target(rect.left() + (rect.width() - drawn.width()) / 2,
                        rect.top() + (rect.height() - drawn.height()) / 2, drawn.width(),
                        drawn.height());
    if (item.ItemMode() != imSingle)
        return;
    painter.setOpacity(item.Opacity());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image);
}
