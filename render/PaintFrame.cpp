/*
 * Painting helpers shared by the renderers. TPaintFrame saves the painter, puts the draw scale on
 * top of its existing transform and restores everything when it goes out of scope; with an
 * inactive painter it touches nothing. The font helpers turn sizes in drawing units into points,
 * and the panel and cell helpers leave a black brush set.
 */
#include "PaintFrame.h"

#include <QFontMetricsF>
#include <QPaintDevice>

TPaintFrame::TPaintFrame(QPainter& painter, const QRectF& rect, const TDrawScale& scale)
    : fPainter(painter), fRect(rect), fActive(painter.isActive())
{
    if (!fActive)
        return;
    fPainter.save();
    fBase = fPainter.transform();
    fPainter.setTransform(QTransform::fromScale(scale.X, scale.Y) * fBase);
    fPainter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
}

TPaintFrame::~TPaintFrame()
{
    if (fActive)
        fPainter.restore();
}

void TPaintFrame::ClearToWhite()
{
    const QTransform current = fPainter.transform();
    // Filled under the transform the frame started with, so the rectangle is cleared in the
    // caller's units whatever draw scale or item matrix has been set since.
    fPainter.setTransform(fBase);
    fPainter.fillRect(fRect, ToQColor(RenderColors::White));
    fPainter.setTransform(current);
}

QTransform ToQTransform(const TMatrix& m)
{
    return QTransform(m.m11, m.m12, m.m13, m.m21, m.m22, m.m23, m.m31, m.m32, m.m33);
}

qreal FontPointSize(const QPaintDevice* device, qreal size)
{
    const int dpi = device ? device->logicalDpiY() : 96;
    // Units are pixels at the device's logical DPI: 24 at 96 DPI is 18 points. A null device or a
    // non-positive DPI counts as 96, and the size is kept positive.
    return qMax<qreal>(size, 0.01) * 72.0 / (dpi > 0 ? dpi : 96);
}

qreal FontPointSize(const QPainter& painter, qreal size)
{
    return FontPointSize(painter.device(), size);
}

void SetFontSize(QPainter& painter, qreal size)
{
    const qreal points = FontPointSize(painter, size);
    if (painter.font().pointSizeF() == points)
        return; // setting an equal font still costs a font lookup
    QFont font = painter.font();
    font.setPointSizeF(points);
    painter.setFont(font);
}

void DrawPanelFrame(QPainter& painter, TPaintFrame& frame, const QRectF& outline)
{
    painter.setPen(QPen(ToQColor(RenderColors::Black), 2, Qt::SolidLine));
    painter.setBrush(ToQColor(RenderColors::Black));
    QFont font = painter.font();
    font.setFamily(QStringLiteral("Arial"));
    painter.setFont(font);
    // The clear comes after the pen and font are set and before the outline, so the outline is
    // drawn over white.
    frame.ClearToWhite();
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(outline);
    painter.setBrush(ToQColor(RenderColors::Black));
}

void DrawCell(QPainter& painter, const QRectF& rect, QChar symbol, TCellShape shape, qreal fontSize,
              TAlphaColor textColor, TAlphaColor fillColor)
{
    const QPen stroke = painter.pen();
    painter.setPen(Qt::NoPen);
    if (shape == csCircle) {
        // The outline as a ring between two filled circles: the same picture as stroking the
        // circle, at a fraction of the cost of an antialiased stroke.
        const qreal half = stroke.style() == Qt::NoPen ? 0 : stroke.widthF() / 2;
        painter.setBrush(stroke.color());
        painter.drawEllipse(rect.adjusted(-half, -half, half, half));
        painter.setBrush(ToQColor(fillColor));
        painter.drawEllipse(rect.adjusted(half, half, -half, -half));
    } else {
        painter.setBrush(ToQColor(fillColor));
        painter.drawRect(rect);
    }
    SetFontSize(painter, fontSize);
    painter.setPen(ToQColor(textColor));
    // Centred by the font's metrics: one character needs no text layout.
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QString text(symbol);
    // Centred by hand: the text starts half its advance left of centre, and the baseline sits half
    // of ascent minus descent below the centre.
    const QPointF baseline(rect.center().x() - metrics.horizontalAdvance(text) / 2,
                           rect.center().y() + (metrics.ascent() - metrics.descent()) / 2);
    painter.drawText(baseline, text);
    painter.setPen(stroke);
    // The square's outline is drawn last with the caller's pen, over its fill and symbol.
    if (shape == csSquare) {
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }
    painter.setBrush(ToQColor(RenderColors::Black));
}
