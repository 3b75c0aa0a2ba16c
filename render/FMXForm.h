#pragma once

#include "FMXFormTypes.h"
#include "PaintFrame.h"
#include "RenderViewState.h"

#include <QWidget>
#include <functional>

class TExamDocument;
class TExamNode;
class TExamTreeBase;
class TPageItem;
class TTextItem;
class QScrollBar;

// The drawing surface of every exam view: question pages, headers and footers, the answer
// panel, adverts. What it shows is chosen by FormPaintType and PaintObject; the object shown is
// not owned and must outlive its showing. Pointer input is handled per view through one
// dispatch table; keys go to OnCallBackKeyEvent.
class TFMXForm : public QWidget
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(TFMXForm* sender)>;
    using TKeyEvent = std::function<void(TFMXForm* sender, int& key, QChar& keyChar,
                                         Qt::KeyboardModifiers shift)>;

    explicit TFMXForm(QWidget* parent = nullptr);

    TFMXFormPaintType FormPaintType() const { return fFormPaintType; }
    void SetFormPaintType(TFMXFormPaintType type);
    // The object shown: a page item for item views, a question for the answer panel and the
    // page selector. Either kind replaces the other.
    TPageItem* PaintItem() const { return fPaintItem; }
    TExamNode* PaintNode() const { return fPaintNode; }
    void SetPaintObject(TPageItem* item);
    void SetPaintObject(TExamNode* node);

    // The one way a question's pages are shown, on the exam card, in the question view and in
    // the organizer's preview: a single page through the view of its first item, several pages
    // through the page selector, no page as the blank view.
    void ShowQuestionPages(TExamDocument& document);
    // Page (from 1) of document as a press on its button in the page selector shows it; the
    // next click on it goes back to the selector.
    void ShowChosenPage(TExamDocument& document, int page);
    // The page (from 1) of document the form shows as chosen in its page selector; 0 when it
    // shows the selector or anything else.
    int ChosenPage(const TExamDocument& document) const;

    // The examinee's enlargement of text and images, 1 to 2; a page larger than the form gets
    // scroll bars. The answer panel and the result sheet always fit the form.
    qreal Zoom() const { return fZoom; }
    void SetZoom(qreal zoom);
    // How far the page is scrolled; 0, 0 when it fits.
    QPointF ScrollOffset() const;
    // Scrolls a page taller than the form by whole views down (positive) or up; false when
    // there is nothing to scroll.
    bool ScrollPages(int pages);

    qreal DrawScaleCoefX() const { return fDrawScale.X; }
    qreal DrawScaleCoefY() const { return fDrawScale.Y; }
    void SetDrawScaleCoefX(qreal value) { fDrawScale.X = value; }
    void SetDrawScaleCoefY(qreal value) { fDrawScale.Y = value; }
    // What this form's pointer found and its last paint laid out.
    const TRenderViewState& ViewState() const { return fViewState; }
    TRenderViewState& ViewState() { return fViewState; }
    // The language of the page selector's prompt and the result sheet (0 to 3).
    void SetLanguageIndex(qint32 language);

    bool OrganizerMode() const { return fOrganizerMode; }
    void SetOrganizerMode(bool value) { fOrganizerMode = value; }

    // The numbered cursor of the form (see TWinCursorService).
    int Cursor() const { return fCursor; }
    void SetCursor(int cursor);

    // After every pointer release on the answer panel in edit mode.
    void SetOnCallBackAnswerEvent(TNotifyEvent handler)
    {
        fOnCallBackAnswerEvent = std::move(handler);
    }
    // Every key pressed while the form has the focus.
    void SetOnCallBackKeyEvent(TKeyEvent handler) { fOnCallBackKeyEvent = std::move(handler); }
    // A release anywhere on an advert page: the main window shows the next advert.
    void SetOnNextAdvert(TNotifyEvent handler) { fOnNextAdvert = std::move(handler); }
    // A release on the result sheet after the pointer found a question column: the main window
    // opens that question in its viewer.
    using TDocumentEvent = std::function<void(TExamDocument* document)>;
    void SetOnShowDocument(TDocumentEvent handler) { fOnShowDocument = std::move(handler); }

    // The exam shown by the result sheet (fptShowResult), or null.
    TExamTreeBase* ResultTree() const;
    // The height the result sheet needs in the given width, as the panel that holds the form
    // and the image export size themselves.
    qreal GetResultHeight(qreal width) const;

    // Draws what the form shows into any painter and rectangle: the screen, an image, paper.
    void PaintTo(QPainter& painter, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TInputHandlers;
    static const TInputHandlers& HandlersFor(TFMXFormPaintType type);

    TExamDocument* PaintDocument() const;
    // The text item a text view shows, null in other views.
    const TTextItem* ShownText() const;
    // The scroll bars follow the size of what is shown against the form's size.
    void UpdateScrollBars();
    // The part of the form the page is drawn in: without the scroll bars that show.
    QRectF PageRect() const;

    void ImageViewRelease(const QPointF& point);
    void AdvertRelease(const QPointF& point);
    void MediaPress(const QPointF& point);
    void MediaMove(const QPointF& point);
    void MediaRelease(const QPointF& point);
    void PageChoice(const QPointF& point);
    void PageHover(const QPointF& point);
    void SelectorRelease(const QPointF& point);
    void AnswerPress(const QPointF& point);
    void AnswerMove(const QPointF& point);
    void AnswerRelease(const QPointF& point);
    void ResultPress(const QPointF& point);
    void ResultMove(const QPointF& point);
    void ResultRelease(const QPointF& point);

    TFMXFormPaintType fFormPaintType = fptNone;
    TPageItem* fPaintItem = nullptr;
    // The question whose page the form shows, null when it shows anything else.
    TExamDocument* fPageOwner = nullptr;
    qreal fZoom = 1;
    QScrollBar* fVertScroll;
    QScrollBar* fHorzScroll;
    TExamNode* fPaintNode = nullptr;
    TDrawScale fDrawScale;
    TRenderViewState fViewState;
    bool fOrganizerMode = false;
    int fCursor = 0;
    TNotifyEvent fOnCallBackAnswerEvent;
    TKeyEvent fOnCallBackKeyEvent;
    TNotifyEvent fOnNextAdvert;
    TDocumentEvent fOnShowDocument;
};
