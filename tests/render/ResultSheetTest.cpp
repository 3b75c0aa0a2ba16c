// The result sheet: its measured height, wrapping, colours by result, the pointer that opens the
// clicked question, and page breaks when paged.
#include "ResultSheet.h"
#include "FMXForm.h"
#include "RenderFixtures.h"
#include "RenderViewState.h"
#include "ResultExam.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// Each test gets the application and a fresh copy of the small result exam, so view state and tree
// changes never carry from one test to the next.
class ResultSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureApplication();
        fTree = MakeResultExam();
    }

    QImage Paint(int width, TRenderViewState& state)
    {
        // Measured at display scale 1 from a zero-height rect; the image is exactly that tall, and
        // the magenta fill shows any pixel the paint left untouched.
        const int height = qRound(GetResultHeight(nullptr, QRectF(0, 0, width, 0), *fTree, 0, 1));
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        PaintResultSheet(painter, QRectF(0, 0, width, height), {}, *fTree, 0, state);
        return image;
    }

    std::unique_ptr<TExamTreeBase> fTree;
};

// How many block rows a subject of many questions takes at a width.
int BlockRows(const TRenderViewState& state)
{
    // Columns of one block row share one top, so the count of distinct tops, compared exactly, is
    // the count of rows.
    std::vector<qreal> tops;
    for (const auto& column : state.ResultColumns) {
        if (std::find(tops.begin(), tops.end(), column.Rect.top()) == tops.end())
            tops.push_back(column.Rect.top());
    }
    return int(tops.size());
}

} // namespace

TEST_F(ResultSheetTest, HeightGrowsWithTheSquareOfTheDisplayScale)
{
    const qreal plain = GetResultHeight(nullptr, QRectF(0, 0, 1024, 0), *fTree, 0, 1.0);
    EXPECT_GT(plain, 500);
    // At scale 1.5 the height is 1.5 * 1.5 = 2.25 times the plain one; EXPECT_DOUBLE_EQ allows
    // only a few units of rounding.
    EXPECT_DOUBLE_EQ(GetResultHeight(nullptr, QRectF(0, 0, 1024, 0), *fTree, 0, 1.5), plain * 2.25);
}

TEST_F(ResultSheetTest, NarrowerSheetWrapsColumnsIntoMoreBlockRowsEach154Lower)
{
    // One subject of 60 questions, so its columns have to wrap into several block rows.
    auto large = MakeLargeResultExam(1, 60);
    TRenderViewState wide;
    TRenderViewState narrow;
    // Each width paints into an image of its own measured height, and every column must end at
    // least 10 px inside the right edge.
    for (auto [width, state] : {std::pair{2000, &wide}, std::pair{600, &narrow}}) {
        const qreal height = GetResultHeight(nullptr, QRectF(0, 0, width, 0), *large, 0, 1);
        QImage image(width, int(height), QImage::Format_ARGB32);
        QPainter painter(&image);
        PaintResultSheet(painter, QRectF(0, 0, width, height), {}, *large, 0, *state);
        ASSERT_EQ(state->ResultColumns.size(), 60u);
        for (const auto& column : state->ResultColumns)
            EXPECT_LE(column.Rect.right(), width - 10);
    }
    EXPECT_GT(BlockRows(narrow), BlockRows(wide));
    const qreal step =
        narrow.ResultColumns.back().Rect.top() - narrow.ResultColumns.front().Rect.top();
    // Block rows are 154 px apart at scale 1, so with 3 rows the last column's top lies 308 px
    // below the first one's.
    EXPECT_DOUBLE_EQ(step, 154.0 * (BlockRows(narrow) - 1));
    EXPECT_GT(GetResultHeight(nullptr, QRectF(0, 0, 600, 0), *large, 0, 1),
              GetResultHeight(nullptr, QRectF(0, 0, 2000, 0), *large, 0, 1));
}

TEST_F(ResultSheetTest, ColumnsAreColouredByTheirResult)
{
    TRenderViewState state;
    const QImage image = Paint(1024, state);
    // Four columns: three questions in the first subject, none in the second, one in the third.
    ASSERT_EQ(state.ResultColumns.size(), 4u);
    struct Case
    {
        int column;
        QColor ink;
        bool hasInk;
    };
    // Column 0 and 3 are correct and show blue but no red, column 1 is wrong and shows red but no
    // blue, column 2 is unanswered and shows neither; 60 per channel absorbs antialiasing.
    const Case cases[] = {{0, Qt::blue, true},  {0, Qt::red, false},  {1, Qt::red, true},
                          {1, Qt::blue, false}, {2, Qt::blue, false}, {2, Qt::red, false},
                          {3, Qt::blue, true}};
    for (const Case& c : cases) {
        const QImage cell = image.copy(state.ResultColumns[size_t(c.column)].Rect.toRect());
        EXPECT_EQ(!ColorBounds(cell, c.ink, 60).isEmpty(), c.hasInk)
            << "column " << c.column << " colour " << c.ink.name().toStdString();
    }
    // The unanswered column is black ink only.
    const QImage unanswered = image.copy(state.ResultColumns[2].Rect.toRect());
    EXPECT_FALSE(ColorBounds(unanswered, Qt::black, 60).isEmpty());
    // The header's labels and values are black text above the first column.
    const int headerBottom = int(state.ResultColumns[0].Rect.top()) - 200;
    EXPECT_GT(ColorBounds(image.copy(0, 0, 1024, headerBottom), Qt::black, 60).width(), 300);
    // Nothing is left unpainted.
    EXPECT_TRUE(ColorBounds(image, Qt::magenta, 0).isEmpty());
}

TEST_F(ResultSheetTest, HoveredColumnIsDrawnLargerAndPressedSmaller)
{
    TRenderViewState plain;
    const QImage normal = Paint(1024, plain);
    // The unhovered column's rect, inset by 2 px, is the window for all three images, so only the
    // size of the blue ink inside it is compared.
    const QRect column = plain.ResultColumns[0].Rect.toRect();
    const auto inkWidth = [&](const QImage& image) {
        return ColorBounds(image.copy(column.adjusted(2, 2, -2, -2)), Qt::blue, 60).width();
    };
    TRenderViewState hovered;
    // The paint turns the pointer position into the hovered column and records that column's
    // document.
    hovered.ResultPointer = column.center();
    const QImage big = Paint(1024, hovered);
    EXPECT_EQ(hovered.CurrentDocument, plain.ResultColumns[0].Document);
    // A copy keeps the pointer on the same column and only adds the pressed flag.
    TRenderViewState pressed = hovered;
    pressed.ResultPressed = true;
    const QImage small = Paint(1024, pressed);
    EXPECT_GT(inkWidth(big), inkWidth(normal));
    EXPECT_LT(inkWidth(small), inkWidth(normal));
}

TEST_F(ResultSheetTest, ReleaseOpensTheQuestionUnderThePointer)
{
    TFMXForm form;
    // Before a paint object is set the form measures no sheet at all.
    EXPECT_EQ(form.GetResultHeight(1024), 0) << "no sheet without the exam as paint object";
    form.SetPaintObject(fTree.get());
    form.SetFormPaintType(fptShowResult);
    // Sized to the measured height so the whole sheet lies within the widget.
    form.resize(1024, qRound(form.GetResultHeight(1024)));
    std::vector<TExamDocument*> opened;
    form.SetOnShowDocument([&](TExamDocument* document) { opened.push_back(document); });
    // The columns in ViewState exist only after a paint, so the form is rendered once before its
    // columns are read.
    Rendered(form);
    const auto columns = form.ViewState().ResultColumns;
    ASSERT_EQ(columns.size(), 4u);

    Click(form, columns[1].Rect.center());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back(), columns[1].Document);

    // Pressed on a column and released after leaving it: still that column's question.
    Press(form, columns[3].Rect.center());
    Move(form, QPointF(5, 5), Qt::LeftButton);
    Release(form, QPointF(5, 5));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened.back(), columns[3].Document);

    // A click outside every column opens nothing.
    Click(form, QPointF(5, 5));
    EXPECT_EQ(opened.size(), 2u);
}

// Two result windows of the organizer's desk, each with its exam and its language: the pointer
// and the language of one leave the other's sheet as it was, and a click opens a question of
// the window's own exam, whatever the other drew since.
TEST_F(ResultSheetTest, TwoSheetsKeepTheirOwnPointerColumnsAndLanguage)
{
    // The second window shows a different tree of 2 subjects of 6 questions at a narrower width.
    const auto other = MakeLargeResultExam(2, 6);
    TFMXForm first;
    TFMXForm second;
    for (auto [form, tree, width] :
         {std::tuple{&first, fTree.get(), 1024}, std::tuple{&second, other.get(), 700}}) {
        form->SetPaintObject(tree);
        form->SetFormPaintType(fptShowResult);
        form->resize(width, qRound(form->GetResultHeight(width)));
    }
    std::vector<TExamDocument*> opened;
    first.SetOnShowDocument([&](TExamDocument* document) { opened.push_back(document); });
    const QImage firstBefore = Rendered(first);
    const auto columns = first.ViewState().ResultColumns;
    ASSERT_EQ(columns.size(), 4u);

    second.SetLanguageIndex(2);
    Rendered(second);
    // A move with no button held is a hover over the second sheet's second column.
    Move(second, second.ViewState().ResultColumns.at(1).Rect.center());
    Rendered(second);
    // Pixel-for-pixel equality shows the second form's language and hover left the first form's
    // drawing as it was.
    EXPECT_EQ(Rendered(first), firstBefore);

    Click(first, columns[1].Rect.center());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], columns[1].Document);
    // Walking up Parent to the root proves the opened document belongs to the first form's own
    // tree.
    const TExamNode* root = opened[0];
    while (root->Parent())
        root = root->Parent();
    EXPECT_EQ(root, fTree.get());
}

TEST_F(ResultSheetTest, PagedSheetBreaksPagesAndKeepsEveryRowOnItsPage)
{
    // 6 subjects of 40 questions are far taller than the 1000 px page, so the paint must break
    // pages.
    auto large = MakeLargeResultExam(6, 40);
    const QRectF page(0, 0, 800, 1000);
    QImage image(800, 1000, QImage::Format_ARGB32);
    QPainter painter(&image);
    TRenderViewState state;
    int pages = 1;
    qreal lowest = 0;
    // Called at each page break: it counts the page, takes the lowest column bottom of the page
    // just finished, and clears the columns so the next page is measured on its own.
    PaintResultSheet(painter, page, {}, *large, 0, state, [&] {
        ++pages;
        for (const auto& column : state.ResultColumns)
            lowest = qMax(lowest, column.Rect.bottom());
        state.ResultColumns.clear();
    });
    // The last page never triggers the callback, so its columns are checked here.
    for (const auto& column : state.ResultColumns)
        lowest = qMax(lowest, column.Rect.bottom());
    EXPECT_GT(pages, 2);
    EXPECT_LE(lowest, page.bottom());
}
