#pragma once

#include "PaintFrame.h"
#include "RenderViewState.h"

class TExamDocument;

// The page selector of a question with several pages: the prompt in the view state's language
// over one square button per page, labelled with the first digit of the page number. Stores the
// buttons' rectangles in the view state.
void PaintPageSelector(QPainter& painter, const QRectF& rect, const TDrawScale& scale,
                       const TExamDocument& document, TRenderViewState& state);
