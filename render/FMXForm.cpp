#include "FMXForm.h"

#include "AnswerPanel.h"
#include "CursorService.h"
#include "ExamNodes.h"
#include "ExamTree.h"
#include "ItemPainters.h"
#include "MediaButtonPainter.h"
#include "PageSelectorPainter.h"
#include "PollarisError.h"
#include "ResultSheet.h"

#include <QKeyEvent>
#include <QPaintEvent>

TFMXForm::TFMXForm(QWidget* parent) : QWidget(parent)
{
    resize(632, 585);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void TFMXForm::SetFormPaintType(TFMXFormPaintType type)
{
    fFormPaintType = type;
    update();
}

void TFMXForm::SetPaintObject(TPageItem* item)
{
    fPaintItem = item;
    fPaintNode = nullptr;
    update();
}

void TFMXForm::SetPaintObject(TExamNode* node)
{
    fPaintItem = nullptr;
    fPaintNode = node;
    update();
}

void TFMXForm::SetCursor(int cursor)
{
    fCursor = cursor;
    if (const std::optional<QCursor> shape = TWinCursorService::Instance().SetCursor(cursor))
        setCursor(*shape);
}

TExamDocument* TFMXForm::PaintDocument() const
{
    return dynamic_cast<TExamDocument*>(fPaintNode);
}

TExamTreeBase* TFMXForm::ResultTree() const
{
    return dynamic_cast<TExamTreeBase*>(fPaintNode);
}

qreal TFMXForm::GetResultHeight(qreal width) const
{
    const TExamTreeBase* tree = ResultTree();
    if (!tree)
        return 0;
    return ::GetResultHeight(this, QRectF(0, 0, width, 0), *tree, RenderViewState().LanguageIndex,
                             ScreenScaleFactor());
}

void TFMXForm::PaintTo(QPainter& painter, const QRectF& rect)
{
    TRenderViewState& state = RenderViewState();
    const auto* text = dynamic_cast<const TTextItem*>(fPaintItem);
    const auto* media = dynamic_cast<const TMediaItem*>(fPaintItem);
    TExamDocument* document = PaintDocument();
    switch (fFormPaintType) {
    case fptTextItem:
        if (text)
            return PaintTextItem(painter, rect, fDrawScale, *text);
        break;
    case fptSingleImage:
    case fptViewAdvert:
        if (fPaintItem)
            return PaintSingleImage(painter, rect, fDrawScale, *fPaintItem);
        break;
    case fptDocumentAnswerViewMode:
    case fptDocumentAnswerEditMode:
        if (document)
            return PaintAnswerPanel(painter, rect, fDrawScale, *document, state);
        break;
    case fptSingleFile:
        if (media)
            return PaintMediaButton(painter, rect, fDrawScale, *media, state);
        break;
    case fptSelectPage:
        if (document)
            return PaintPageSelector(painter, rect, fDrawScale, *document, state);
        break;
    case fptShowResult:
        if (TExamTreeBase* tree = ResultTree())
            return PaintResultSheet(painter, rect, fDrawScale, *tree, state.LanguageIndex, state);
        break;
    case fptViewQuestion:
        // A question being prepared shows nothing.
        return;
    case fptNone:
        break;
    }
    // The blank view, also for an object the view cannot show (a page without items).
    PaintBlank(painter, rect, fDrawScale);
}

void TFMXForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    try {
        PaintTo(painter, rect());
    } catch (const EPollarisError&) {
        // Content that is not a readable image: the view was cleared and stays white. A message
        // box from inside a paint would come back with every repaint.
    }
}

void TFMXForm::keyPressEvent(QKeyEvent* event)
{
    if (!fOnCallBackKeyEvent)
        return;
    int key = event->key();
    QChar keyChar = event->text().isEmpty() ? QChar() : event->text().at(0);
    fOnCallBackKeyEvent(this, key, keyChar, event->modifiers());
}

bool TFMXForm::eventFilter(QObject* watched, QEvent* event)
{
    // An embedded form keeps filling its container.
    if (event->type() == QEvent::Resize && watched == parentWidget())
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
