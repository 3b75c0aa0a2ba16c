#include "PaintFrame.h"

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
    fPainter.setTransform(fBase);
    fPainter.fillRect(fRect, ToQColor(RenderColors::White));
    fPainter.setTransform(current);
}

QTransform ToQTransform(const TMatrix& m)
{
    return QTransform(m.m11, m.m12, m.m13, m.m21, m.m22, m.m23, m.m31, m.m32, m.m33);
}

qreal FontPointSize(const QPainter& painter, qreal size)
{
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    return qMax<qreal>(size, 0.01) * 72.0 / (dpi > 0 ? dpi : 96);
}

void SetFontSize(QPainter& painter, qreal size)
{
    QFont font = painter.font();
    font.setPointSizeF(FontPointSize(painter, size));
    painter.setFont(font);
}

void DrawPanelFrame(QPainter& painter, TPaintFrame& frame, const QRectF& outline)
{
    painter.setPen(QPen(ToQColor(RenderColors::Black), 2, Qt::SolidLine));
    painter.setBrush(ToQColor(RenderColors::Black));
    QFont font = painter.font();
    font.setFamily(QStringLiteral("Arial"));
    painter.setFont(font);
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
    painter.setBrush(ToQColor(fillColor));
    if (shape == csCircle)
        painter.drawEllipse(rect);
    else
        painter.drawRect(rect);
    SetFontSize(painter, fontSize);
    painter.setPen(ToQColor(textColor));
    painter.drawText(rect, Qt::AlignCenter, QString(symbol));
    painter.setPen(stroke);
    painter.setBrush(Qt::NoBrush);
    if (shape == csCircle)
        painter.drawEllipse(rect);
    else
        painter.drawRect(rect);
    painter.setBrush(ToQColor(RenderColors::Black));
}
