#pragma once

#include "PaintFrame.h"
#include "RenderViewState.h"

#include <optional>

class TExamDocument;

// The shape of a question's answer panel: a label cell and one cell per variant for every block,
// the blocks as rows or as columns.
struct TAnswerPanelKind
{
    bool Matching = false; // independent variants, the label shows the block number
    bool Digits = false;   // "0123456789." instead of "ABCDEFGHIJK"
    bool Columns = false;  // blocks as columns instead of rows
};

// The panel of a question, or none when its question type, answer type or description form is
// not one the panel draws (the blank view is shown then).
std::optional<TAnswerPanelKind> AnswerPanelKind(const TExamDocument& document);

// Where the cells of a question's panel lie in a view: the largest pitch at which the grid
// fits 90 % of the view, the grid centred.
struct TAnswerGrid
{
    int Blocks = 0;
    int CellsPerBlock = 0; // the label cell and the variants
    bool Columns = false;
    qreal Pitch = 0;
    qreal Gap = 0;
    QRectF Bounds;

    qreal CellSide() const { return Pitch - Gap; }
    // Cell k (1-based, block by block) before the pressed cell's shrinking.
    QRectF CellRect(int k) const;
};
TAnswerGrid AnswerGridFor(int blocks, int variants, bool columns, const QRectF& view);

// The colours of an answer cell (text on fill).
TCellColors AnswerCellColors(bool variant, bool chosen, bool hovered, bool pressed);

// The answer panel of the examinee's answer; edit and view mode look the same. An empty answer
// draws nothing at all. A question whose answer is shorter than its grid or that has more than 11
// variants shows the blank view and offers no cells. Stores the cell rectangles in the view state.
void PaintAnswerPanel(QPainter& painter, const QRectF& rect, const TDrawScale& scale,
                      TExamDocument& document, TRenderViewState& state);

// The effect of pressing cell k on the examinee's answer: a variant is toggled (a choice block
// keeps at most one), the label cell clears its block. The answer goes back through the question's
// checks, and the exam is marked changed when the answer differs.
void PressAnswerCell(TExamDocument& document, int k);
