#pragma once

#include "FMXFormTypes.h"

#include <QPointF>
#include <QRectF>
#include <vector>

class TExamDocument;

// The state of one renderer form: the question it showed last, its language and the geometry its
// last paint stored, which its pointer handlers test against. Every form has its own, so two
// windows never see each other's pointer or pages. Numbers of pages and cells are 1-based, 0
// meaning none.
struct TRenderViewState
{
    // The question last shown; the page selector returns to it. Not owned.
    TExamDocument* CurrentDocument = nullptr;
    // The language of the page selector's prompt and the result sheet (0 English,
    // 1 Azerbaijani, 2 Russian, 3 Turkish); the window that shows the form sets it.
    qint32 LanguageIndex = 0;

    // Page selector.
    bool PageJustChosen = false;
    std::vector<QRectF> PageButtonRects;
    int HoveredPage = 0;
    int PressedPage = 0;

    // Media view.
    TMediaButtonState MediaButtonState = mbsNoContent;
    QRectF MediaButtonRect;

    // Answer panel.
    std::vector<QRectF> AnswerCellRects;
    int HoveredCell = 0;
    int PressedCell = 0;

    // Result sheet: the last pointer position, whether it is pressed, and the question columns
    // the last paint drew.
    struct TResultColumn
    {
        QRectF Rect;
        TExamDocument* Document = nullptr;
    };
    QPointF ResultPointer{-1, -1};
    bool ResultPressed = false;
    std::vector<TResultColumn> ResultColumns;
};

// The number (1-based) of the first rectangle that holds point, 0 when none does. A rectangle
// holds (x, y) when Left <= x < Right and Top <= y < Bottom.
int HitRect(const std::vector<QRectF>& rects, const QPointF& point);
bool RectHolds(const QRectF& rect, const QPointF& point);
