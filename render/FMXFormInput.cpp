// Pointer input of the renderer form: one row of handlers per view.
#include "FMXForm.h"

#include "AnswerPanel.h"
#include "ExamNodes.h"
#include "MediaHandOff.h"
#include "PageViews.h"
#include "RenderViewState.h"

#include <QMouseEvent>
#include <array>

// One row of member-function pointers for a view; a null entry means the view ignores that pointer
// event.
struct TFMXForm::TInputHandlers
{
    using THandler = void (TFMXForm::*)(const QPointF&);
    THandler Press = nullptr;
    THandler Move = nullptr;
    THandler Release = nullptr;
};

// Rows are indexed by the paint type's numeric value, so their order must follow the enum's
// declaration, with one row per value up to FMXFormPaintTypeCount. A value outside the table gets
// the empty row, so its events reach no handler.
const TFMXForm::TInputHandlers& TFMXForm::HandlersFor(TFMXFormPaintType type)
{
    using F = TFMXForm;
    static const std::array<TInputHandlers, FMXFormPaintTypeCount> Table{{
        // fptNone: the blank view a page choice may lead to goes back to the selector.
        {nullptr, nullptr, &F::ImageViewRelease},
        // fptTextItem: a text page goes back to the selector like any other page.
        {nullptr, nullptr, &F::ImageViewRelease},
        // fptSingleImage
        {nullptr, nullptr, &F::ImageViewRelease},
        // fptDocumentAnswerViewMode: looks like the edit mode, takes no input.
        {},
        // fptDocumentAnswerEditMode
        {&F::AnswerPress, &F::AnswerMove, &F::AnswerRelease},
        // fptShowResult
        {&F::ResultPress, &F::ResultMove, &F::ResultRelease},
        // fptViewQuestion
        {},
        // fptViewAdvert
        {nullptr, nullptr, &F::AdvertRelease},
        // fptSingleFile
        {&F::MediaPress, &F::MediaMove, &F::MediaRelease},
        // fptSelectPage
        {&F::PageChoice, &F::PageHover, &F::SelectorRelease},
    }};
    static const TInputHandlers None;
    return type < Table.size() ? Table[type] : None;
}

void TFMXForm::mousePressEvent(QMouseEvent* event)
{
    // This is cleared before any dispatch, so a press in another view leaves no answer cell drawn
    // as pressed; AnswerPress sets it again from the hit.
    fViewState.PressedCell = 0;
    if (const auto handler = HandlersFor(fFormPaintType).Press)
        (this->*handler)(event->position());
}

void TFMXForm::mouseMoveEvent(QMouseEvent* event)
{
    // Likewise the hover is cleared on every move, and only AnswerMove sets it again.
    fViewState.HoveredCell = 0;
    if (const auto handler = HandlersFor(fFormPaintType).Move)
        (this->*handler)(event->position());
}

void TFMXForm::mouseReleaseEvent(QMouseEvent* event)
{
    if (const auto handler = HandlersFor(fFormPaintType).Release)
        (this->*handler)(event->position());
}

// Returns to the page selector only when the current document is the question whose page is shown
// and that question has more than one page. While PageJustChosen is set the release is skipped;
// clearing it on every release makes the following click the one that returns.
void TFMXForm::ImageViewRelease(const QPointF&)
{
    TRenderViewState& state = fViewState;
    TExamDocument* document = state.CurrentDocument;
    if (document && document == fPageOwner && document->Body().PageCount() > 1 &&
        !state.PageJustChosen)
        ShowQuestionPages(*document);
    state.PageJustChosen = false;
}

void TFMXForm::AdvertRelease(const QPointF&)
{
    if (fOnNextAdvert)
        fOnNextAdvert(this);
    update();
}

void TFMXForm::MediaPress(const QPointF& point)
{
    TRenderViewState& state = fViewState;
    if (state.MediaButtonState == mbsNoContent)
        return;
    // A press off the button leaves it idle, so only a press on it arms playback on release.
    state.MediaButtonState = RectHolds(state.MediaButtonRect, point) ? mbsPressed : mbsIdle;
    update();
}

void TFMXForm::MediaMove(const QPointF& point)
{
    TRenderViewState& state = fViewState;
    if (state.MediaButtonState == mbsNoContent)
        return;
    state.MediaButtonState = RectHolds(state.MediaButtonRect, point) ? mbsHovered : mbsIdle;
    update();
}

void TFMXForm::MediaRelease(const QPointF& point)
{
    TRenderViewState& state = fViewState;
    // A release that did not start as a press on the button acts like a click on any page view and
    // may return to the selector.
    if (state.MediaButtonState != mbsPressed)
        return ImageViewRelease(point);
    state.MediaButtonState = mbsIdle;
    update();
    // Only a media item can be played; the state is reset first so the button is redrawn idle.
    if (const auto* media = dynamic_cast<const TMediaItem*>(fPaintItem))
        PlayMediaStream(*media);
}

void TFMXForm::PageChoice(const QPointF& point)
{
    TRenderViewState& state = fViewState;
    state.PageJustChosen = false;
    TExamDocument* document = PaintDocument();
    const int page = HitRect(state.PageButtonRects, point);
    // A hit of 0 or a number beyond the document's pages counts as no button, and nothing changes.
    if (!document || page == 0 || page > document->Body().PageCount())
        return;
    ShowChosenPage(*document, page);
}

void TFMXForm::PageHover(const QPointF& point)
{
    TRenderViewState& state = fViewState;
    // Off every button, the last hovered page stays.
    if (const int page = HitRect(state.PageButtonRects, point))
        state.HoveredPage = page;
    update();
}

void TFMXForm::SelectorRelease(const QPointF&)
{
    fViewState.PressedPage = 0;
    update();
}

void TFMXForm::AnswerPress(const QPointF& point)
{
    TRenderViewState& state = fViewState;
    state.PressedCell = HitRect(state.AnswerCellRects, point);
    // The press is passed on at once; the release only clears the pressed cell and notifies the
    // owner.
    if (TExamDocument* document = PaintDocument(); document && state.PressedCell)
        PressAnswerCell(*document, state.PressedCell);
    update();
}

void TFMXForm::AnswerMove(const QPointF& point)
{
    TRenderViewState& state = fViewState;
    state.HoveredCell = HitRect(state.AnswerCellRects, point);
    update();
}

void TFMXForm::AnswerRelease(const QPointF&)
{
    fViewState.PressedCell = 0;
    update();
    // Called after the reset, so the handler sees PressedCell already at 0.
    if (fOnCallBackAnswerEvent)
        fOnCallBackAnswerEvent(this);
}

// The result sheet: the column under the pointer becomes the current document, as the paint
// finds it; the release opens the question found last. A press outside every column clears it,
// so such a click opens nothing.
namespace {

// The first column whose rectangle holds the point wins; null when none does.
TExamDocument* ResultColumnAt(const TRenderViewState& state, const QPointF& point)
{
    for (const auto& column : state.ResultColumns) {
        if (RectHolds(column.Rect, point))
            return column.Document;
    }
    return nullptr;
}

} // namespace

void TFMXForm::ResultPress(const QPointF& point)
{
    TRenderViewState& state = fViewState;
    state.CurrentDocument = ResultColumnAt(state, point);
    state.ResultPointer = point;
    // ResultPressed lasts only until the next move or release.
    state.ResultPressed = true;
    update();
}

void TFMXForm::ResultMove(const QPointF& point)
{
    TRenderViewState& state = fViewState;
    if (TExamDocument* document = ResultColumnAt(state, point))
        state.CurrentDocument = document;
    state.ResultPointer = point;
    state.ResultPressed = false;
    update();
}

void TFMXForm::ResultRelease(const QPointF&)
{
    TRenderViewState& state = fViewState;
    state.ResultPressed = false;
    update();
    if (state.CurrentDocument && fOnShowDocument)
        fOnShowDocument(state.CurrentDocument);
}
