/*
 * Lays out the page selector: the prompt in the top quarter and a row of square buttons in the
 * middle half.
 */
#include "PageSelectorPainter.h"

#include "ExamNodes.h"
#include "PageSelectorPrompt.h"

void PaintPageSelector(QPainter& painter, const QRectF& rect, const TDrawScale& scale,
                       const TExamDocument& document, TRenderViewState& state)
{
    TPaintFrame frame(painter, rect, scale);
    if (!frame.Active())
        return;
    DrawPanelFrame(painter, frame, rect);
    const int n = document.Body().PageCount();
    // Resized on every paint so that earlier rectangles do not outlive a change in page count;
    // with no pages it stays empty.
    state.PageButtonRects.assign(size_t(n), QRectF());

    const QRectF title(rect.left(), rect.top(), rect.width(), 0.25 * rect.height());
    const QRectF band(rect.left(), rect.top() + 0.25 * rect.height(), rect.width(),
                      0.5 * rect.height());
    const QPen stroke = painter.pen();
    painter.setPen(ToQColor(RenderColors::Black));
    SetFontSize(painter, 0.25 * title.height());
    painter.drawText(title, Qt::AlignCenter, PageSelectorPrompt(state.LanguageIndex));
    painter.setPen(stroke);
    if (n <= 0)
        return;

    // Each button is half the smaller of its share of the band's width and the band's height.
    // Example: in an 800 by 400 view with 4 pages, the band is 800 by 200, q is 100, and the
    // buttons run from x 200 to 600.
    const qreal q = 0.5 * qMin(band.width() / n, band.height());
    const qreal left = band.left() + (band.width() - n * q) / 2;
    for (int i = 1; i <= n; ++i) {
        const QRectF button(left + (i - 1) * q, band.top(), q, q);
        const QChar label = QString::number(i).at(0);
        if (i == state.HoveredPage) {
            const TAlphaColor fill =
                i == state.PressedPage ? RenderColors::White : RenderColors::Grey;
            DrawCell(painter, button, label, csSquare, q, RenderColors::Black, fill);
        } else {
            DrawCell(painter, button, label, csSquare, 0.9 * q, RenderColors::Black,
                     RenderColors::White);
        }
        state.PageButtonRects[size_t(i - 1)] = button;
    }
}
