#pragma once

#include "ExamTypes.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QTransform>

// The horizontal and vertical drawing scale of a form: 1 on screen, other values when a
// picture is drawn for paper.
struct TDrawScale
{
    qreal X = 1;
    qreal Y = 1;
};

// The frame every painter draws in: the painter's state is saved, the drawing scale set, and the
// state restored when the frame ends, also when drawing throws. A painter that is not active
// (the scene could not begin) draws nothing.
class TPaintFrame
{
public:
    TPaintFrame(QPainter& painter, const QRectF& rect, const TDrawScale& scale);
    ~TPaintFrame();
    TPaintFrame(const TPaintFrame&) = delete;
    TPaintFrame& operator=(const TPaintFrame&) = delete;

    bool Active() const { return fActive; }
    // The transform the painter had before the frame; painters that set a matrix of their own
    // set it relative to this one, so a picture can be drawn anywhere on a larger canvas.
    const QTransform& Base() const { return fBase; }
    void SetMatrix(const QTransform& matrix) { fPainter.setTransform(matrix * fBase); }
    // Paints the whole paint rectangle white, whatever matrix is in force.
    void ClearToWhite();

private:
    QPainter& fPainter;
    QRectF fRect;
    QTransform fBase;
    bool fActive;
};

namespace RenderColors {
constexpr TAlphaColor White = 0xFFFFFFFF;
constexpr TAlphaColor Black = 0xFF000000;
constexpr TAlphaColor Grey = 0xFF808080;
} // namespace RenderColors

inline QColor ToQColor(TAlphaColor color)
{
    return QColor::fromRgba(color);
}
QTransform ToQTransform(const TMatrix& matrix);

// Font sizes are given in the drawing's own units (device-independent pixels), fractions kept;
// Qt's point size for such a size on the painter's device.
qreal FontPointSize(const QPaintDevice* device, qreal size);
qreal FontPointSize(const QPainter& painter, qreal size);
void SetFontSize(QPainter& painter, qreal size);

// The frame of the page selector and the answer panel: black stroke of width 2, black fill,
// "Arial", the paint rectangle cleared to white and outline drawn.
void DrawPanelFrame(QPainter& painter, TPaintFrame& frame, const QRectF& outline);

enum TCellShape : quint8
{
    csCircle,
    csSquare
};

// One cell of the page selector or the answer panel: the shape filled, the character centred on
// it, the shape outlined with the current stroke; the fill is black again afterwards.
void DrawCell(QPainter& painter, const QRectF& rect, QChar symbol, TCellShape shape, qreal fontSize,
              TAlphaColor textColor, TAlphaColor fillColor);

// The fill and text colour pair of a cell.
struct TCellColors
{
    TAlphaColor Text;
    TAlphaColor Fill;
};
