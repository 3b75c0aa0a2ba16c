#pragma once

#include "PaintFrame.h"
#include "RenderViewState.h"

class TMediaItem;

// The media view: "▶" for an item with content, "∅" for an empty one, in the middle of the view.
// The button grows while the pointer is over it and shrinks while it is pressed. Stores the
// button's rectangle and state in the view state.
void PaintMediaButton(QPainter& painter, const QRectF& rect, const TDrawScale& scale,
                      const TMediaItem& item, TRenderViewState& state);
