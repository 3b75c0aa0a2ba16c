// The views of a question's pages on a real form: page selector, image and media views,
// adverts, keys, embedding and cursors.
#include "CursorService.h"
#include "FMXEmbedding.h"
#include "RenderFixtures.h"
#include "RenderViewState.h"
#include "TempFileManager.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

class PageViewsTest : public ::testing::Test
{
protected:
    // A QApplication must exist before any widget. The fixed 640 by 480 size keeps derived
    // geometry, such as the media button rectangle, exact.
    void SetUp() override
    {
        EnsureApplication();
        fForm.resize(640, 480);
    }

    // A question whose pages show: an image, a file, nothing (no items), a text.
    TExamDocument& MultiPageQuestion()
    {
        // The document lives in fTree, so references into its pages stay valid for the whole test.
        // Page indices are 0 = red 20 by 20 image, 1 = file, 2 = no items, 3 = text.
        auto& subject = fTree.AddNew<TExamContainer>();
        auto& document = subject.AddNew<TExamDocument>();
        auto image = std::make_unique<TImageItem>();
        image->SetContent(PngContent(20, 20, Qt::red));
        document.Body().AddPage(std::make_unique<TPage>()).AddItem(std::move(image));
        auto file = std::make_unique<TFileItem>();
        file->SetContent("file bytes");
        document.Body().AddPage(std::make_unique<TPage>()).AddItem(std::move(file));
        document.Body().AddPage(std::make_unique<TPage>());
        document.Body().AddPage(std::make_unique<TPage>()).AddItem(std::make_unique<TTextItem>());
        return document;
    }

    // Rendering is the last step because PageButtonRects is filled only when the selector is
    // painted, and PageButton reads it.
    void ShowSelector(TExamDocument& document)
    {
        fForm.ViewState().CurrentDocument = &document;
        fForm.SetPaintObject(&document);
        fForm.SetFormPaintType(fptSelectPage);
        Rendered(fForm);
    }

    // Pages are numbered from 1 while the rectangles are indexed from 0. at() throws if the
    // selector has not been rendered or the page is beyond the count.
    QPointF PageButton(int page) const
    {
        return fForm.ViewState().PageButtonRects.at(size_t(page - 1)).center();
    }

    // fForm is declared after fTree, so it is destroyed first and never outlives the items it
    // points at.
    TExamTreeBase fTree;
    TFMXForm fForm;
};

} // namespace

TEST_F(PageViewsTest, SelectorShowsTheChosenPageAtOnceAndComesBackOnTheNextClick)
{
    TExamDocument& document = MultiPageQuestion();
    ShowSelector(document);
    ASSERT_EQ(fForm.ViewState().PageButtonRects.size(), 4u);

    // The press alone chooses the page, and PressedPage is 1-based. The 20 by 20 red bounds show
    // that an image smaller than the view is drawn at its own size.
    Press(fForm, PageButton(1));
    EXPECT_EQ(fForm.FormPaintType(), fptSingleImage);
    EXPECT_EQ(fForm.PaintItem(), &document.Body().Page(0).Item(0));
    EXPECT_EQ(fForm.ViewState().PressedPage, 1);
    Release(fForm, PageButton(1)); // the release of the choosing click keeps the page
    EXPECT_EQ(fForm.FormPaintType(), fptSingleImage);
    EXPECT_EQ(ColorBounds(Rendered(fForm), Qt::red).size(), QSize(20, 20));

    // The point (5, 5) lies outside every page button. Any click there after a choice returns to
    // the selector, with the document as the paint node again.
    Click(fForm, QPointF(5, 5)); // the next click anywhere brings the selector back
    EXPECT_EQ(fForm.FormPaintType(), fptSelectPage);
    EXPECT_EQ(fForm.PaintNode(), &document);
}

// Each chosen page picks the view matching its first item. Page 3 has no items and gets fptNone.
// CurrentPageIndex is 0-based, hence Page - 1.
TEST_F(PageViewsTest, ChoosingAPageSelectsItsView)
{
    TExamDocument& document = MultiPageQuestion();
    const struct
    {
        int Page;
        TFMXFormPaintType Type;
    } cases[] = {{1, fptSingleImage}, {2, fptSingleFile}, {3, fptNone}, {4, fptTextItem}};
    for (const auto& c : cases) {
        ShowSelector(document);
        Click(fForm, PageButton(c.Page));
        EXPECT_EQ(fForm.FormPaintType(), c.Type) << "page " << c.Page;
        EXPECT_EQ(document.Body().CurrentPageIndex(), c.Page - 1);
        const QImage shown = Rendered(fForm); // a page without items draws blank, no error
        EXPECT_FALSE(shown.isNull());
        Click(fForm, QPointF(5, 5));
        EXPECT_EQ(fForm.FormPaintType(), fptSelectPage) << "page " << c.Page;
    }
}

TEST_F(PageViewsTest, TextPageChosenInTheSelectorShowsItsText)
{
    TExamDocument& document = MultiPageQuestion();
    // Page index 3 is the fourth page, whose only item is the text item built by
    // MultiPageQuestion.
    auto& text = static_cast<TTextItem&>(document.Body().Page(3).Item(0));
    text.SetText(QStringLiteral("Page four"));
    // The test compares this colour with Qt::blue. Tolerance 100 lets anti-aliased glyph edges
    // still count as ink.
    text.SetFontColor(0xFF0000FF);
    ShowSelector(document);
    Click(fForm, PageButton(4));
    EXPECT_EQ(fForm.PaintItem(), &text);
    EXPECT_FALSE(ColorBounds(Rendered(fForm), Qt::blue, 100).isEmpty());
}

// With a several-page question current, the form showing the header text keeps its view when
// clicked.
TEST_F(PageViewsTest, HeaderFormIgnoresClicksWhileAQuestionOfSeveralPagesIsCurrent)
{
    TExamDocument& document = MultiPageQuestion();
    fForm.ViewState().CurrentDocument = &document;
    fForm.SetPaintObject(&document.Header().TextItem());
    fForm.SetFormPaintType(fptTextItem);
    Click(fForm, QPointF(5, 5));
    EXPECT_EQ(fForm.FormPaintType(), fptTextItem);
}

TEST_F(PageViewsTest, LongTextAndZoomedImagesGetScrollBars)
{
    TTextItem text;
    text.SetWordWrap(true);
    text.SetText(QString(QStringLiteral("many words of a long question ")).repeated(120));
    fForm.SetPaintObject(&text);
    fForm.SetFormPaintType(fptTextItem);
    // The first scroll bar child is the vertical one. value(0) gives null if there is none, which
    // the ASSERT catches.
    auto* vertical = fForm.findChildren<QScrollBar*>().value(0);
    ASSERT_NE(vertical, nullptr);
    ASSERT_EQ(vertical->orientation(), Qt::Vertical);
    EXPECT_FALSE(vertical->isHidden());
    EXPECT_GT(vertical->maximum(), 0);
    const QImage top = Rendered(fForm);
    // One wheel notch downward (angle delta -120) must move the scroll offset down and change the
    // rendered picture.
    QWheelEvent wheel(QPointF(100, 100), fForm.mapToGlobal(QPointF(100, 100)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&fForm, &wheel);
    EXPECT_GT(fForm.ScrollOffset().y(), 0);
    EXPECT_NE(Rendered(fForm), top);

    // A short text needs no bar; neither does an image at 100 percent, but zoomed past the view
    // it gets both, and its pixels are enlarged.
    text.SetText(QStringLiteral("short"));
    fForm.SetPaintObject(&text);
    EXPECT_TRUE(vertical->isHidden());
    // At 600 by 450 the image fits 640 by 480 at scale 1, so no bar shows. At zoom 1.5 it becomes
    // 900 by 675, exceeding both sides. Both bars then appear, and the image is drawn from the
    // top-left corner instead of centred.
    TImageItem image;
    image.SetContent(PngContent(600, 450, Qt::red));
    fForm.SetPaintObject(&image);
    fForm.SetFormPaintType(fptSingleImage);
    EXPECT_EQ(fForm.findChildren<QScrollBar*>().value(1)->isHidden(), true);
    EXPECT_EQ(ColorBounds(Rendered(fForm), Qt::red).size(), QSize(600, 450));
    fForm.SetZoom(1.5);
    EXPECT_FALSE(vertical->isHidden());
    EXPECT_FALSE(fForm.findChildren<QScrollBar*>().value(1)->isHidden());
    const QRect zoomed = ColorBounds(Rendered(fForm), Qt::red);
    EXPECT_EQ(zoomed.topLeft(), QPoint(0, 0));
    EXPECT_GE(zoomed.width(), 600);
}

TEST_F(PageViewsTest, SelectorHoverAndPressStyles)
{
    TExamDocument& document = MultiPageQuestion();
    ShowSelector(document);
    const QRectF button = fForm.ViewState().PageButtonRects.at(1);
    // The probe is 10 % in from the button's left edge at mid-height, so it reads the fill and not
    // the page number in the centre.
    const QPoint fillProbe(int(button.left() + 0.1 * button.width()), int(button.center().y()));
    EXPECT_EQ(Rendered(fForm).pixel(fillProbe), qRgb(255, 255, 255));
    Move(fForm, button.center());
    EXPECT_EQ(fForm.ViewState().HoveredPage, 2);
    EXPECT_EQ(Rendered(fForm).pixel(fillProbe), qRgb(128, 128, 128));
    // HoveredPage is set on entering a button and is not cleared on leaving. The press at (1, 1)
    // hits no button, so the selector stays and PageJustChosen stays false.
    Move(fForm, QPointF(1, 1)); // leaving every button keeps the hovered number
    EXPECT_EQ(fForm.ViewState().HoveredPage, 2);
    Click(fForm, QPointF(1, 1)); // a press outside every button chooses nothing
    EXPECT_EQ(fForm.FormPaintType(), fptSelectPage);
    EXPECT_FALSE(fForm.ViewState().PageJustChosen);
}

// A question with one page has no selector to return to, so a click leaves the image view as it
// is.
TEST_F(PageViewsTest, SinglePageQuestionInTheImageViewIgnoresClicks)
{
    auto& document = fTree.AddNew<TExamDocument>();
    auto image = std::make_unique<TImageItem>();
    image->SetContent(PngContent(10, 10, Qt::red));
    TPageItem& item = document.Body().AddPage(std::make_unique<TPage>()).AddItem(std::move(image));
    fForm.ViewState().CurrentDocument = &document;
    fForm.SetPaintObject(&item);
    fForm.SetFormPaintType(fptSingleImage);
    Click(fForm, QPointF(50, 50));
    EXPECT_EQ(fForm.FormPaintType(), fptSingleImage);
}

TEST_F(PageViewsTest, AdvertReleaseMovesOnWithAnyButton)
{
    TImageItem advert;
    advert.SetContent(PngContent(10, 10, Qt::blue));
    fForm.SetPaintObject(&advert);
    fForm.SetFormPaintType(fptViewAdvert);
    int next = 0;
    fForm.SetOnNextAdvert([&](TFMXForm*) { ++next; });
    // A left click, then a right press and release. Each release moves the advert on, so the
    // callback runs twice.
    Click(fForm, QPointF(600, 20));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), fForm.mapToGlobal(QPointF(3, 3)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&fForm, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), fForm.mapToGlobal(QPointF(3, 3)),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&fForm, &release);
    EXPECT_EQ(next, 2);
}

TEST_F(PageViewsTest, AdvertOfTextShowsItsText)
{
    TTextItem advert;
    advert.SetText(QStringLiteral("Welcome"));
    advert.SetFontColor(0xFF0000FF);
    fForm.SetPaintObject(&advert);
    fForm.SetFormPaintType(fptViewAdvert);
    EXPECT_FALSE(ColorBounds(Rendered(fForm), Qt::blue, 100).isEmpty());
}

TEST_F(PageViewsTest, AdvertWithoutItemsShowsTheBlankView)
{
    // The cast picks the page-item overload. A null item in the advert view paints every pixel
    // pure white.
    fForm.SetPaintObject(static_cast<TPageItem*>(nullptr));
    fForm.SetFormPaintType(fptViewAdvert);
    const QImage shown = Rendered(fForm);
    EXPECT_EQ(ColorBounds(shown, Qt::white, 0), shown.rect());
}

TEST_F(PageViewsTest, MediaButtonOpensTheFileThroughTheOpener)
{
    QTemporaryDir data;
    QStringList opened;
    // The manager is live for this test, so the media button's release reaches this opener through
    // Instance().
    TCrossPlatformTempFileManager manager(
        [&](const QString& path) {
            opened << path;
            return true;
        },
        data.path());
    TFileItem item;
    item.SetFileName(QStringLiteral("C:\\Data\\report.pdf"));
    item.SetContent("pdf bytes");
    fForm.SetPaintObject(&item);
    fForm.SetFormPaintType(fptSingleFile);
    Rendered(fForm);
    TRenderViewState& state = fForm.ViewState();
    EXPECT_EQ(state.MediaButtonState, mbsIdle);
    const QRectF idle = state.MediaButtonRect;
    // The idle button is centred and covers 20 % of each side, starting at 40 %: for 640 by 480
    // that is (256, 192, 128, 96).
    EXPECT_EQ(idle, QRectF(0.4 * 640, 0.4 * 480, 0.2 * 640, 0.2 * 480));

    // The button rectangle is recomputed only when painted, so each Move or Press is followed by a
    // render before its size is read.
    Move(fForm, idle.center());
    EXPECT_EQ(state.MediaButtonState, mbsHovered);
    Rendered(fForm);
    EXPECT_GT(state.MediaButtonRect.width(), idle.width()); // grows while hovered
    Press(fForm, state.MediaButtonRect.center());
    EXPECT_EQ(state.MediaButtonState, mbsPressed);
    Rendered(fForm);
    EXPECT_LT(state.MediaButtonRect.width(), idle.width()); // shrinks while pressed
    // The release opens the file. It is written into the manager's folder under a TempFileName
    // built from MediaFileName, so "report" and ".pdf" survive from the Windows-style path.
    Release(fForm, state.MediaButtonRect.center());
    EXPECT_EQ(state.MediaButtonState, mbsIdle);

    ASSERT_EQ(opened.size(), 1);
    const QFileInfo file(opened.first());
    EXPECT_EQ(file.absolutePath(), manager.AppTempPath());
    EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("report_")));
    EXPECT_TRUE(file.fileName().endsWith(QStringLiteral(".pdf")));
    QFile saved(file.filePath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("pdf bytes"));
}

TEST_F(PageViewsTest, EmptyMediaShowsTheEmptySignAndIgnoresThePointer)
{
    QTemporaryDir data;
    int opened = 0;
    // The opener counts calls and always succeeds, so a count of 0 proves nothing was opened.
    TCrossPlatformTempFileManager manager([&](const QString&) { return ++opened > 0; },
                                          data.path());
    // An audio item with no content puts the button in mbsNoContent, and hover and click then
    // leave it there.
    TAudioItem item;
    fForm.SetPaintObject(&item);
    fForm.SetFormPaintType(fptSingleFile);
    Rendered(fForm);
    const QPointF middle = fForm.ViewState().MediaButtonRect.center();
    Move(fForm, middle);
    Click(fForm, middle);
    EXPECT_EQ(fForm.ViewState().MediaButtonState, mbsNoContent);
    EXPECT_EQ(opened, 0);
}

TEST_F(PageViewsTest, KeysGoToTheKeyCallback)
{
    int seenKey = 0;
    QChar seenChar;
    fForm.SetOnCallBackKeyEvent(
        [&](TFMXForm* sender, int& key, QChar& keyChar, Qt::KeyboardModifiers shift) {
            EXPECT_EQ(sender, &fForm);
            EXPECT_EQ(shift, Qt::ShiftModifier);
            seenKey = key;
            seenChar = keyChar;
        });
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    QApplication::sendEvent(&fForm, &key);
    EXPECT_EQ(seenKey, int(Qt::Key_A));
    EXPECT_EQ(seenChar, QChar(u'A'));
}

TEST_F(PageViewsTest, EmbeddingReparentsFillsAndSetsTheCursor)
{
    QWidget first;
    first.resize(300, 200);
    QWidget second;
    second.resize(500, 100);
    first.show();
    second.show();
    // Not mobile: the form takes cursor 6 from NormalCursor, the shared cursor service stores 6,
    // and the widget gets a bitmap cursor. The form is resized with its container.
    EmbedFMXFormInVcl(fForm, first, false, TWinCursorService::NormalCursor, false);
    EXPECT_EQ(fForm.parentWidget(), &first);
    EXPECT_EQ(fForm.geometry(), QRect(0, 0, 300, 200));
    EXPECT_EQ(fForm.Cursor(), 6);
    EXPECT_EQ(TWinCursorService::Instance().GetCursor(), 6);
    EXPECT_EQ(fForm.cursor().shape(), Qt::BitmapCursor);
    first.resize(320, 240); // the form keeps filling its container
    EXPECT_EQ(fForm.geometry(), QRect(0, 0, 320, 240));

    // Mobile: the requested cursor 2 is ignored. After moving to the second container, resizing
    // the first no longer touches the form.
    EmbedFMXFormInVcl(fForm, second, true, 2, false);
    EXPECT_EQ(fForm.parentWidget(), &second);
    EXPECT_EQ(fForm.geometry(), QRect(0, 0, 500, 100));
    EXPECT_EQ(fForm.Cursor(), 6); // mobile leaves the cursor alone
    first.resize(100, 100);
    EXPECT_EQ(fForm.geometry(), QRect(0, 0, 500, 100));
    // The containers are locals destroyed before the fixture, and a QWidget deletes its children.
    // Without unparenting, the fixture's own member would be deleted twice.
    fForm.setParent(nullptr); // the form outlives both containers here
}

TEST_F(PageViewsTest, CursorService)
{
    // Ids 1 to 12 have a resource cursor and 13 does not. The service is a shared instance, so the
    // cursor set here carries into any later test.
    for (int cursor = 1; cursor <= 12; ++cursor)
        EXPECT_TRUE(TWinCursorService::ResourceCursor(cursor).has_value()) << cursor;
    EXPECT_FALSE(TWinCursorService::ResourceCursor(13).has_value());
    TWinCursorService& service = TWinCursorService::Instance();
    // Id 13 has no resource, yet SetCursor gives a blank cursor. For 42 it gives none but still
    // stores the id.
    EXPECT_EQ(service.SetCursor(13)->shape(), Qt::BlankCursor);
    EXPECT_FALSE(service.SetCursor(42).has_value()); // only stored
    EXPECT_EQ(service.GetCursor(), 42);
}
