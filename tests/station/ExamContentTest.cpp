// An exam made elsewhere (tests/data/content/three-subjects.json: three subjects, a question of
// text, picture, text and file pages, a long wrapped text, a text advert, a key of several marks)
// on the exam card: every page as the organizer's preview draws it, scrolling, zoom and the
// answer grid beside the question.
#include "ExamJson.h"
#include "ExamRunFixture.h"
#include "QuestionViewer.h"
#include "TranslateTable.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

std::unique_ptr<TExamTreeBase> ContentProject()
{
    QFile file(qEnvironmentVariable("POLLARIS_TEST_DATA") +
               QStringLiteral("/content/three-subjects.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return TExamJson::ProjectFromJson(QJsonDocument::fromJson(file.readAll()).object());
}

TExamDocument& Question(const TExamTreeBase& tree, int subject, int question)
{
    return static_cast<TExamDocument&>(
        static_cast<TExamContainer&>(tree.Node(subject)).Node(question));
}

// The bounds of everything not white.
QRect InkBounds(const QImage& image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Page (0: the page selector) of a question as `pollaris-admin project show` draws it, its page
// area of the given size.
QImage PreviewPage(TExamDocument& document, int page, QSize size)
{
    TQuestionViewer viewer(document, false, page, InterfaceLanguage());
    viewer.setAttribute(Qt::WA_DontShowOnScreen);
    viewer.show();
    QApplication::processEvents();
    TFMXForm* form = viewer.findChildren<TFMXForm*>().value(1); // header, page, footer
    viewer.resize(size.width(), size.height() + viewer.height() - form->height());
    QApplication::processEvents();
    EXPECT_EQ(form->size(), size);
    return form->grab().toImage();
}

class ExamContentTest : public ExamRunTest
{
protected:
    void SetUp() override
    {
        ExamRunTest::SetUp();
        if (IsSkipped())
            return;
        fProject = ContentProject();
        Publish(*fProject);
    }

    // Through the text advert and the countdown to the first question.
    void ToExam(TFormMain& form)
    {
        ApplyAndDownload(form);
        ASSERT_EQ(Card(form), ciAdvert);
        const QImage advert = Renderer(form).grab().toImage();
        EXPECT_GT(InkBounds(advert).height(), 60); // the advert's text, several lines of it
        KeepScreenshot(form.grab().toImage(), "station-advert-text");
        Click(form, "ButtonNextAdvert");
        ASSERT_EQ(Card(form), ciWaitExam);
        Tick(form, 11);
        ASSERT_EQ(Card(form), ciExamProcess);
        ASSERT_EQ(Focused(form), "1");
    }

    static TFMXForm& Named(TFormMain& form, const char* name)
    {
        return *form.findChild<TFMXForm*>(name);
    }
    static QScrollBar* VerticalBar(TFMXForm& renderer)
    {
        return renderer.findChildren<QScrollBar*>().value(0);
    }
};

} // namespace

TEST_F(ExamContentTest, EveryPageLooksAsInThePreview)
{
    auto form = CreateForm();
    ToExam(*form);
    TFMXForm& renderer = Renderer(*form);
    TExamDocument& preview = Question(*fProject, 0, 0);
    ASSERT_EQ(preview.Body().PageCount(), 4);
    const QImage selector = renderer.grab().toImage();
    EXPECT_EQ(selector, PreviewPage(preview, 0, renderer.size()));
    // text, picture, text, file
    const TFMXFormPaintType views[] = {fptTextItem, fptSingleImage, fptTextItem, fptSingleFile};
    for (int page = 1; page <= 4; ++page) {
        SendClick(renderer, renderer.ViewState().PageButtonRects.at(size_t(page - 1)).center());
        ASSERT_EQ(renderer.FormPaintType(), views[page - 1]) << page;
        const QImage station = renderer.grab().toImage();
        EXPECT_GT(InkBounds(station).height(), 20) << "page " << page << " is drawn";
        EXPECT_EQ(station, PreviewPage(preview, page, renderer.size())) << "page " << page;
        if (page == 1)
            KeepScreenshot(form->grab().toImage(), "station-text-page");
        SendClick(renderer, QPointF(3, 3)); // back to the selector
        ASSERT_EQ(renderer.FormPaintType(), fptSelectPage) << page;
    }
}

TEST_F(ExamContentTest, LongTextScrollsAndZoomEnlargesTextButNotTheGrid)
{
    auto form = CreateForm();
    ToExam(*form);
    Click(*form, "ButtonNext");
    ASSERT_EQ(Focused(*form), "2");
    TFMXForm& renderer = Renderer(*form);
    ASSERT_EQ(renderer.FormPaintType(), fptTextItem);
    QScrollBar* bar = VerticalBar(renderer);
    ASSERT_FALSE(bar->isHidden()); // longer than the page area: it scrolls
    const int normalLength = bar->maximum();
    QWheelEvent wheel(QPointF(200, 200), renderer.mapToGlobal(QPointF(200, 200)), QPoint(),
                      QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&renderer, &wheel);
    EXPECT_GT(renderer.ScrollOffset().y(), 0);
    // Page Down and Page Up on the question list scroll it by a view.
    const int down = qMin(int(renderer.ScrollOffset().y()) + bar->pageStep(), bar->maximum());
    SendKey(&Tree(*form), Qt::Key_PageDown);
    EXPECT_EQ(renderer.ScrollOffset().y(), down);
    SendKey(&Tree(*form), Qt::Key_PageUp);
    EXPECT_EQ(renderer.ScrollOffset().y(), qMax(0, down - bar->pageStep()));
    EXPECT_EQ(Focused(*form), "2");

    TCardExamProcess& card = *form->findChild<TCardExamProcess*>("CardExamProcess");
    for (int i = 0; i < 2; ++i)
        SendControlKey(&Tree(*form), Qt::Key_Plus);
    ASSERT_EQ(card.Zoom(), 150);
    for (const char* name : {"PageRenderer", "HeaderRenderer", "FooterRenderer"})
        EXPECT_EQ(Named(*form, name).Zoom(), 1.5) << name;
    EXPECT_GT(bar->maximum(), normalLength * 1.4); // the text is larger
    KeepScreenshot(form->grab().toImage(), "station-zoom-text");

    // The answer grid stays whole in view at every zoom and window width.
    for (const QSize window : {QSize(1280, 800), QSize(1000, 700)}) {
        form->resize(window);
        QApplication::processEvents();
        if (!form->ExamRun()->ExamCard().AnswerMode())
            Click(*form, "ButtonAnswer");
        renderer.grab();
        const QRect shown = QRect(renderer.mapTo(form.get(), QPoint(0, 0)), renderer.size());
        EXPECT_TRUE(form->rect().contains(shown)) << window.width();
        for (const QRectF& cell : renderer.ViewState().AnswerCellRects)
            EXPECT_TRUE(QRectF(renderer.rect()).contains(cell)) << window.width();
    }
}

TEST_F(ExamContentTest, AWideWindowShowsTheAnswerGridBesideThePage)
{
    auto form = CreateForm();
    form->resize(1280, 800);
    ToExam(*form);
    TFMXForm& grid = Renderer(*form);
    TFMXForm& page = Named(*form, "PageBesideRenderer");
    QWidget& pagePanel = *form->findChild<QWidget*>("PanelPage");
    QWidget& besidePanel = *form->findChild<QWidget*>("PanelAnswerBeside");
    const auto beside = [&] {
        QApplication::processEvents();
        return grid.parentWidget() == &besidePanel && !besidePanel.isHidden() &&
               page.parentWidget() == &pagePanel && page.isVisible();
    };
    const auto inPagesPlace = [&] {
        QApplication::processEvents();
        return grid.parentWidget() == &pagePanel && besidePanel.isHidden() && page.isHidden();
    };

    // The picture, page 2 of four, chosen before the grid opens stays in view beside it.
    grid.grab(); // lays the page buttons out
    SendClick(grid, grid.ViewState().PageButtonRects.at(1).center());
    Click(*form, "ButtonAnswer");
    ASSERT_TRUE(beside());
    EXPECT_EQ(page.FormPaintType(), fptSingleImage);
    EXPECT_EQ(grid.FormPaintType(), fptDocumentAnswerEditMode);
    ClickVariant(*form, 3);
    EXPECT_EQ(Question(*form->ExamTree(), 0, 0).ExaminerAnswer(), "  C  ");
    KeepScreenshot(form->grab().toImage(), "station-answer-beside");
    SendClick(page, QPointF(3, 3)); // the page's selector comes back with one click
    EXPECT_EQ(page.FormPaintType(), fptSelectPage);

    form->resize(1000, 760); // narrow: the grid takes the page's place, as it always did
    EXPECT_TRUE(inPagesPlace());
    EXPECT_TRUE(form->ExamRun()->ExamCard().AnswerMode());
    form->resize(1400, 800);
    EXPECT_TRUE(beside());

    Click(*form, "ButtonAnswer"); // back to the page alone
    QApplication::processEvents();
    EXPECT_FALSE(form->ExamRun()->ExamCard().AnswerMode());
    EXPECT_EQ(grid.parentWidget(), &pagePanel);
    EXPECT_EQ(grid.FormPaintType(), fptSelectPage);
    EXPECT_TRUE(besidePanel.isHidden());
    EXPECT_TRUE(page.isHidden());
}
