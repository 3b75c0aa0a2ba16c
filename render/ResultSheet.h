#pragma once

#include "PaintFrame.h"
#include "RenderViewState.h"

#include <functional>

class QPaintDevice;
class TExamTreeBase;

// The scored result sheet: the exam's figures, then per subject its figures and a row of
// question columns (name, key, examinee's answer, result sign), coloured by the result. One
// painter serves the screen, the image export, printing and the tests.
//
// The sheet is laid out in the rectangle divided by the drawing scale, so a picture laid out for
// a form of one width can be drawn onto a page of another. Paged drawing (newPage set) breaks
// pages: newPage is called before the sheet continues at the top of a fresh page.
//
// The column under the last pointer position of the view state is drawn larger (smaller while
// pressed) and becomes the current document; the columns' rectangles are stored in the view
// state for the pointer handlers.
void PaintResultSheet(QPainter& painter, const QRectF& rect, const TDrawScale& scale,
                      TExamTreeBase& tree, qint32 language, TRenderViewState& state,
                      const std::function<void()>& newPage = {});

// The height the sheet needs when laid out in the width of rect (its left, top and width are
// used), measured with the text metrics of device (the screen's when null), multiplied by
// screenScale squared. The height of the sheet's own layout is what a scale of 1 gives.
qreal GetResultHeight(const QPaintDevice* device, const QRectF& rect, const TExamTreeBase& tree,
                      qint32 language, qreal screenScale);

// The display's scale factor as the platform reports it; 1 without a screen.
qreal ScreenScaleFactor();

// The colour of a question column by its result sign: blue "+", red "-", black otherwise.
TAlphaColor ResultColumnColor(QChar result);
