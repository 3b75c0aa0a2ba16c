/*
 * Draws the media view's button and keeps the view state in step with the content. An item with
 * content turns the no-content state into idle but keeps a hover or press; an empty item forces
 * no-content, so the input handlers ignore it.
 */
#include "MediaButtonPainter.h"

#include "PageItems.h"

void PaintMediaButton(QPainter& painter, const QRectF& rect, const TDrawScale& scale,
                      const TMediaItem& item, TRenderViewState& state)
{
    TPaintFrame frame(painter, rect, scale);
    if (!frame.Active())
        return;
    QChar symbol(0x2205);
    if (!item.Content().isEmpty()) {
        symbol = QChar(0x25B6);
        if (state.MediaButtonState == mbsNoContent)
            state.MediaButtonState = mbsIdle;
    } else {
        state.MediaButtonState = mbsNoContent;
    }
    // The fraction cut from each side: idle 0.4 leaves the middle fifth, for example 80 by 60 in a
    // 400 by 300 view, with a font 60 high.
    const qreal margin = state.MediaButtonState == mbsHovered   ? 0.375
                         : state.MediaButtonState == mbsPressed ? 0.425
                                                                : 0.4;
    frame.ClearToWhite();
    state.MediaButtonRect = rect.adjusted(rect.width() * margin, rect.height() * margin,
                                          -rect.width() * margin, -rect.height() * margin);
    painter.setPen(ToQColor(RenderColors::Black));
    SetFontSize(painter, state.MediaButtonRect.height());
    painter.drawText(state.MediaButtonRect, Qt::AlignCenter, QString(symbol));
}
