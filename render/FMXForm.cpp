/*
 * A widget that paints one object at a time. The object is a page item or an exam node, and the
 * paint type chosen for it sends PaintTo to the matching painter. Scroll bars are shown only when
 * the shown text or image outgrows the view, and their values give the painters' scroll offset at
 * paint time. The view state is shared with the painters, which store cell rectangles there and
 * read the pressed and hovered cells. Because each setter clears fPageOwner, the page-showing
 * methods set the object and paint type first and the owner last.
 */
#include "FMXForm.h"

#include "AnswerPanel.h"
#include "CursorService.h"
#include "ExamNodes.h"
#include "ExamTree.h"
#include "ItemPainters.h"
#include "MediaButtonPainter.h"
#include "PageContent.h"
#include "PageSelectorPainter.h"
#include "PageViews.h"
#include "PollarisError.h"
#include "ResultSheet.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtMath>

TFMXForm::TFMXForm(QWidget* parent)
    : QWidget(parent), fVertScroll(new QScrollBar(Qt::Vertical, this)),
      fHorzScroll(new QScrollBar(Qt::Horizontal, this))
{
    resize(632, 585);
    // paintEvent fills the whole widget white before drawing, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse tracking delivers move events without a pressed button, which hovering needs.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    for (QScrollBar* bar : {fVertScroll, fHorzScroll}) {
        bar->hide();
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setCursor(Qt::ArrowCursor);
        // Any change of a bar repaints, because ScrollOffset reads the bar values at paint time.
        connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
    }
}

void TFMXForm::SetFormPaintType(TFMXFormPaintType type)
{
    fFormPaintType = type;
    // Clearing the owner makes ChosenPage answer 0 until a page-showing method sets it again.
    fPageOwner = nullptr;
    UpdateScrollBars();
    update();
}

void TFMXForm::SetPaintObject(TPageItem* item)
{
    fPaintItem = item;
    fPaintNode = nullptr;
    fPageOwner = nullptr;
    // A new item starts at the top left, while a new node keeps the current scroll values.
    fVertScroll->setValue(0);
    fHorzScroll->setValue(0);
    UpdateScrollBars();
    update();
}

void TFMXForm::SetPaintObject(TExamNode* node)
{
    fPaintItem = nullptr;
    fPaintNode = node;
    fPageOwner = nullptr;
    UpdateScrollBars();
    update();
}

void TFMXForm::ShowQuestionPages(TExamDocument& document)
{
    TBody& body = document.Body();
    // A single page shows its first item directly. Otherwise the document is shown, as the page
    // selector when there are several pages and as the blank view when there are none.
    if (body.PageCount() == 1) {
        SetPaintObject(FirstPageItem(body.CurrentPage()));
        SetFormPaintType(PaintTypeForPageItem(fPaintItem));
    } else {
        SetPaintObject(&document);
        SetFormPaintType(body.PageCount() > 1 ? fptSelectPage : fptNone);
    }
    fPageOwner = &document;
    fViewState.CurrentDocument = &document;
}

void TFMXForm::ShowChosenPage(TExamDocument& document, int page)
{
    fViewState.PressedPage = page;
    fViewState.PageJustChosen = true;
    // The page is 1-based, while the body's index is 0-based.
    document.Body().SetCurrentPageIndex(page - 1);
    SetPaintObject(FirstPageItem(document.Body().CurrentPage()));
    SetFormPaintType(PaintTypeForPageItem(fPaintItem));
    fPageOwner = &document;
    fViewState.CurrentDocument = &document;
}

int TFMXForm::ChosenPage(const TExamDocument& document) const
{
    // The answer is nonzero only when this form showed a page of this very document, is not on the
    // selector, and the document has more than one page. A current index of 2 gives 3.
    const bool chosen = fPageOwner == &document && fFormPaintType != fptSelectPage &&
                        document.Body().PageCount() > 1;
    return chosen ? document.Body().CurrentPageIndex() + 1 : 0;
}

void TFMXForm::SetLanguageIndex(qint32 language)
{
    fViewState.LanguageIndex = language;
    update();
}

void TFMXForm::SetZoom(qreal zoom)
{
    // Zoom stays between 1 and 2, so 3 becomes 2 and 0.5 becomes 1.
    fZoom = qBound<qreal>(1, zoom, 2);
    UpdateScrollBars();
    update();
}

const TTextItem* TFMXForm::ShownText() const
{
    if (fFormPaintType != fptTextItem && fFormPaintType != fptViewAdvert)
        return nullptr;
    const auto* text = dynamic_cast<const TTextItem*>(fPaintItem);
    // Only text items whose own type is itText count, and only under the text or advert paint
    // types.
    return text && text->ItemType() == itText ? text : nullptr;
}

void TFMXForm::UpdateScrollBars()
{
    // The size of what is shown in a view of the given size; a view it fits needs no bars.
    const auto content = [this](const QSizeF& view) -> QSizeF {
        if (const TTextItem* text = ShownText()) {
            const TTextLayout layout = LayOutText(this, *text, view, fZoom);
            // Text always takes the view's width and is measured in height only once wrapped, so
            // it can call for a vertical bar but never a horizontal one.
            return QSizeF(view.width(), layout.Wrapped ? layout.Height : 0);
        }
        if (fPaintItem && (fFormPaintType == fptSingleImage || fFormPaintType == fptViewAdvert))
            return ImageItemSize(*fPaintItem, view, fZoom);
        return {};
    };
    QSizeF view = size();
    bool vertical = false;
    bool horizontal = false;
    // A bar takes room from the view, which may call for the other bar.
    for (int pass = 0; pass < 2; ++pass) {
        const QSizeF needed = content(view);
        // The flags only ever turn on across passes, and the 0.5 margin keeps rounding differences
        // from showing a bar.
        vertical = vertical || needed.height() > view.height() + 0.5;
        horizontal = horizontal || needed.width() > view.width() + 0.5;
        view = QSizeF(width() - (vertical ? fVertScroll->sizeHint().width() : 0),
                      height() - (horizontal ? fHorzScroll->sizeHint().height() : 0));
    }
    // The size is measured again for the final view, since rewrapped text can be taller than in
    // the first pass.
    const QSizeF needed = content(view);
    const auto place = [](QScrollBar* bar, bool shown, qreal length, qreal page, QRect where) {
        bar->setVisible(shown);
        if (!shown) {
            bar->setValue(0);
            return;
        }
        bar->setGeometry(where);
        // For content 1000 high in a 600-high view, the range is 0 to 400, the page step 600 and
        // the single step 60.
        bar->setRange(0, qMax(0, qCeil(length - page)));
        bar->setPageStep(qMax(1, int(page)));
        bar->setSingleStep(qMax(1, int(page / 10)));
    };
    const int right = int(view.width());
    const int bottom = int(view.height());
    place(fVertScroll, vertical, needed.height(), view.height(),
          QRect(right, 0, width() - right, bottom));
    place(fHorzScroll, horizontal, needed.width(), view.width(),
          QRect(0, bottom, right, height() - bottom));
}

QPointF TFMXForm::ScrollOffset() const
{
    // A hidden bar counts as no offset whatever its value.
    return QPointF(fHorzScroll->isHidden() ? 0 : fHorzScroll->value(),
                   fVertScroll->isHidden() ? 0 : fVertScroll->value());
}

bool TFMXForm::ScrollPages(int pages)
{
    if (fVertScroll->isHidden())
        return false;
    // QScrollBar clamps the value to its range, so scrolling past either end stops there. Without
    // a vertical bar the call answers false and nothing moves.
    fVertScroll->setValue(fVertScroll->value() + pages * fVertScroll->pageStep());
    return true;
}

QRectF TFMXForm::PageRect() const
{
    return QRectF(0, 0, width() - (fVertScroll->isHidden() ? 0 : fVertScroll->width()),
                  height() - (fHorzScroll->isHidden() ? 0 : fHorzScroll->height()));
}

void TFMXForm::SetCursor(int cursor)
{
    fCursor = cursor;
    // Numbers the service gives no shape for are still stored, but the current shape stays.
    if (const std::optional<QCursor> shape = TWinCursorService::Instance().SetCursor(cursor))
        setCursor(*shape);
}

TExamDocument* TFMXForm::PaintDocument() const
{
    return dynamic_cast<TExamDocument*>(fPaintNode);
}

TExamTreeBase* TFMXForm::ResultTree() const
{
    // Both casts give null when the node is of another kind, which the painting paths treat as
    // nothing to show.
    return dynamic_cast<TExamTreeBase*>(fPaintNode);
}

qreal TFMXForm::GetResultHeight(qreal width) const
{
    const TExamTreeBase* tree = ResultTree();
    if (!tree)
        return 0;
    // The height is measured for the given width, with the rectangle's own height left at 0.
    return ::GetResultHeight(this, QRectF(0, 0, width, 0), *tree, fViewState.LanguageIndex,
                             ScreenScaleFactor());
}

void TFMXForm::PaintTo(QPainter& painter, const QRectF& rect)
{
    TRenderViewState& state = fViewState;
    const auto* text = dynamic_cast<const TTextItem*>(fPaintItem);
    const auto* media = dynamic_cast<const TMediaItem*>(fPaintItem);
    TExamDocument* document = PaintDocument();
    const TViewport viewport{fZoom, ScrollOffset()};
    // Each case returns once it has painted. A case whose object is missing breaks out to the
    // blank view.
    switch (fFormPaintType) {
    case fptTextItem:
        if (text)
            return PaintTextItem(painter, rect, fDrawScale, *text, viewport);
        break;
    case fptViewAdvert:
        // An advert page of text is drawn as text.
        if (text && text->ItemType() == itText)
            return PaintTextItem(painter, rect, fDrawScale, *text, viewport);
        // An advert that is not text is drawn as an image.
        [[fallthrough]];
    case fptSingleImage:
        if (fPaintItem)
            return PaintSingleImage(painter, rect, fDrawScale, *fPaintItem, viewport);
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
    // The corner between two scroll bars.
    painter.fillRect(rect(), Qt::white);
    try {
        PaintTo(painter, PageRect());
    } catch (const EPollarisError&) {
        // Content that is not a readable image: the view was cleared and stays white. A message
        // box from inside a paint would come back with every repaint.
    }
}

void TFMXForm::keyPressEvent(QKeyEvent* event)
{
    // Without a callback, key presses are dropped and not passed on to QWidget.
    if (!fOnCallBackKeyEvent)
        return;
    int key = event->key();
    // Keys without text, such as arrows, pass a null character, and only the first character of
    // the text is passed.
    QChar keyChar = event->text().isEmpty() ? QChar() : event->text().at(0);
    fOnCallBackKeyEvent(this, key, keyChar, event->modifiers());
}

void TFMXForm::resizeEvent(QResizeEvent* event)
{
    // The bars are fitted to the new size before the base class handles the event.
    UpdateScrollBars();
    QWidget::resizeEvent(event);
}

void TFMXForm::wheelEvent(QWheelEvent* event)
{
    // The wheel goes to the vertical bar when it is shown, otherwise to the horizontal one. With
    // neither shown, the base class lets the event reach the parent.
    QScrollBar* bar = fVertScroll->isHidden() ? fHorzScroll : fVertScroll;
    if (bar->isHidden())
        return QWidget::wheelEvent(event);
    QCoreApplication::sendEvent(bar, event);
}

bool TFMXForm::eventFilter(QObject* watched, QEvent* event)
{
    // An embedded form keeps filling its container.
    if (event->type() == QEvent::Resize && watched == parentWidget())
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
