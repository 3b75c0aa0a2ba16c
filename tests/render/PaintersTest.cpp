// The painters drawn into images: header fitting, image placement, answer grid geometry and
// cell colours.
#include "AnswerPanel.h"
#include "ItemPainters.h"
#include "PollarisError.h"
#include "RenderFixtures.h"
#include "RenderViewState.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

class PaintersTest : public ::testing::Test
{
protected:
    // Fonts and text painting need the application object, created once for all tests.
    void SetUp() override { EnsureApplication(); }

    static QImage Canvas(int width, int height)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        // Magenta is not used by any painter here, so any remaining magenta marks pixels left
        // unpainted.
        image.fill(Qt::magenta); // anything a painter leaves unpainted shows
        return image;
    }

    // A new fixture is built for each test, so every test starts with an empty view state.
    TRenderViewState fState;
};

QImage PaintText(const TTextItem& item, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    // The empty third argument and the absent fifth argument leave the text at its defaults, with
    // no zoom or scroll.
    PaintTextItem(painter, QRectF(0, 0, width, height), {}, item);
    return image;
}

std::unique_ptr<TTextItem> HeaderItem(const QString& text)
{
    auto item = std::make_unique<TTextItem>();
    item->SetText(text);
    item->Font().SetSize(40);
    item->SetFontColor(0xFF0000FF);
    return item;
}

} // namespace

TEST_F(PaintersTest, BlankPainterClearsTheWholeRectangleWhite)
{
    QImage image = Canvas(50, 30);
    QPainter painter(&image);
    PaintBlank(painter, QRectF(0, 0, 50, 30), {});
    painter.end();
    // Tolerance 0: every pixel must be exactly white, so no magenta remains anywhere.
    EXPECT_EQ(ColorBounds(image, Qt::white, 0), image.rect());
}

TEST_F(PaintersTest, HeaderWiderThanItsPanelIsShrunkToFit)
{
    // The text is 40 units high and blue, so its ink can be found with ColorBounds against
    // Qt::blue.
    const auto item = HeaderItem(QStringLiteral("A header far too wide for its panel WWWWWW"));
    const QImage roomy = PaintText(*item, 3000, 200);
    const QImage narrow = PaintText(*item, 300, 200);
    const QRect roomyInk = ColorBounds(roomy, Qt::blue, 100);
    const QRect narrowInk = ColorBounds(narrow, Qt::blue, 100);
    ASSERT_FALSE(roomyInk.isEmpty());
    ASSERT_FALSE(narrowInk.isEmpty());
    // On the 3000-wide panel the ink is wider than 300, so the narrow panel really has to shrink
    // it.
    EXPECT_GT(roomyInk.width(), 300);  // the text really is wider than the narrow panel
    EXPECT_LE(narrowInk.right(), 299); // and is drawn inside it,
    EXPECT_GE(narrowInk.left(), 0);
    EXPECT_LT(narrowInk.height(), roomyInk.height()); // uniformly smaller
    // Width and height shrink by the same ratio, within 0.1, which shows uniform scaling and not
    // squeezing.
    EXPECT_NEAR(double(narrowInk.width()) / roomyInk.width(),
                double(narrowInk.height()) / roomyInk.height(), 0.1);
}

TEST_F(PaintersTest, HeaderThatFitsKeepsItsSizeAndMatrix)
{
    const auto item = HeaderItem(QStringLiteral("Short"));
    const QRect small = ColorBounds(PaintText(*item, 400, 120), Qt::blue, 100);
    const QRect large = ColorBounds(PaintText(*item, 1600, 480), Qt::blue, 100);
    // A four-times-larger panel gives the same ink size, so text that fits is never scaled up.
    EXPECT_EQ(small.size(), large.size()); // never enlarged
    // A 3 by 3 matrix whose seventh entry is an x shift of 30; the ink moves exactly 30 pixels
    // right.
    item->SetMatrix({1, 0, 0, 0, 1, 0, 30, 0, 1});
    const QRect moved = ColorBounds(PaintText(*item, 400, 120), Qt::blue, 100);
    EXPECT_EQ(moved.translated(-30, 0), small);
}

// A long text of the given wrap, 24 units high as the project gives it.
std::unique_ptr<TTextItem> LongText(bool wordWrap, int words)
{
    auto item = std::make_unique<TTextItem>();
    QStringList text;
    for (int i = 0; i < words; ++i)
        text << QStringLiteral("word%1").arg(i);
    // Words are joined by single spaces so the layout has break points.
    item->SetText(text.join(' '));
    item->Font().SetSize(24);
    item->SetWordWrap(wordWrap);
    item->SetFontColor(0xFF0000FF);
    return item;
}

// The rows of an image that hold ink of a colour, as runs of [first, last] rows: one per line.
QList<QPair<int, int>> InkLines(const QImage& image, QColor color)
{
    // A row counts as ink when one of its pixels is close to the colour's blue channel and has
    // little red. That excludes both the magenta background and white. Consecutive rows merge into
    // one line: rows 10 to 12 and row 20 give [(10, 12), (20, 20)].
    QList<QPair<int, int>> lines;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        // The scan of a row stops at its first ink pixel.
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = qAbs(QColor(image.pixel(x, y)).blue() - color.blue()) < 60 &&
                  QColor(image.pixel(x, y)).red() < 120;
        if (!ink)
            continue;
        // A row directly after the last run extends it. Any blank row in between starts a new run.
        if (!lines.isEmpty() && lines.last().second == y - 1)
            lines.last().second = y;
        else
            lines.append({y, y});
    }
    return lines;
}

TEST_F(PaintersTest, LongTextWrapsInsideItsViewAtItsOwnSize)
{
    // Wrapped by the project, or one line that could only fit at an unreadable size.
    for (const bool wordWrap : {true, false}) {
        const auto item = LongText(wordWrap, 60);
        const QImage image = PaintText(*item, 600, 400);
        const QRect ink = ColorBounds(image, Qt::blue, 100);
        ASSERT_FALSE(ink.isEmpty()) << wordWrap;
        // Both wrap settings end with text inside WrappedTextMargin on each side, in at least four
        // lines. The 14-row minimum shows the letters were not shrunk to fit one line.
        EXPECT_GE(ink.left(), int(WrappedTextMargin) - 1) << wordWrap;
        EXPECT_LE(ink.right(), 600 - int(WrappedTextMargin)) << wordWrap;
        const auto lines = InkLines(image, Qt::blue);
        EXPECT_GE(lines.size(), 4) << wordWrap;
        for (const auto& line : lines) // every line as tall as 24-unit letters, not shrunk
            EXPECT_GE(line.second - line.first + 1, 14) << wordWrap;
    }
}

TEST_F(PaintersTest, WrappedTextTallerThanItsViewScrolls)
{
    const auto item = LongText(true, 400);
    // In a 600 by 200 view the 400-word text lays out taller than 400, so it must scroll. The last
    // argument is the zoom.
    const TTextLayout layout = LayOutText(nullptr, *item, QSizeF(600, 200), 1);
    ASSERT_TRUE(layout.Wrapped);
    ASSERT_GT(layout.Height, 400);
    const auto paint = [&item](qreal offset) {
        QImage image(600, 200, QImage::Format_ARGB32);
        QPainter painter(&image);
        // The last argument holds zoom 1 and a vertical scroll offset.
        PaintTextItem(painter, QRectF(0, 0, 600, 200), {}, *item, {1, QPointF(0, offset)});
        return image;
    };
    const QImage top = paint(0);
    const QImage scrolled = paint(100);
    EXPECT_GE(InkLines(top, Qt::blue).size(), 4);
    EXPECT_NE(top, scrolled);
    // Scrolled by 100 units, the view shows what lay 100 units lower.
    EXPECT_EQ(top.copy(0, 100, 600, 60), scrolled.copy(0, 0, 600, 60));
    // The zoom enlarges the text: more height at the same width.
    EXPECT_GT(LayOutText(nullptr, *item, QSizeF(600, 200), 1.5).Height, layout.Height * 1.3);
}

struct TFitCase
{
    QSizeF Image;
    QSizeF View;
    qreal Scale;
};

class FitScaleTest : public ::testing::TestWithParam<TFitCase>
{
};

TEST_P(FitScaleTest, FitsWithoutEnlarging)
{
    // FitScale equals the smallest of 1, view width / image width and view height / image height.
    // For 100 by 400 in 200 by 100 that is min(1, 2, 0.25) = 0.25.
    EXPECT_DOUBLE_EQ(FitScale(GetParam().Image, GetParam().View), GetParam().Scale);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FitScaleTest,
    ::testing::Values(TFitCase{{40, 20}, {200, 100}, 1},      // smaller both ways: own size
                      TFitCase{{200, 50}, {200, 100}, 1},     // exactly as wide: W / w = 1
                      TFitCase{{400, 100}, {200, 100}, 0.5},  // too wide
                      TFitCase{{100, 400}, {200, 100}, 0.25}, // too tall
                      TFitCase{{100, 100}, {200, 100}, 1}));  // as tall: H / h = 1

struct TPlacementCase
{
    QSize Image;
    QRect Expected;
};

class ImagePlacementTest : public PaintersTest, public ::testing::WithParamInterface<TPlacementCase>
{
};

TEST_P(ImagePlacementTest, ImageIsFittedAndCentred)
{
    TImageItem item;
    item.SetContent(PngContent(GetParam().Image.width(), GetParam().Image.height(), Qt::red));
    QImage canvas = Canvas(200, 100);
    QPainter painter(&canvas);
    PaintSingleImage(painter, QRectF(0, 0, 200, 100), {}, item);
    painter.end();
    // At scale 1, 40 by 20 is centred at ((200 - 40) / 2, (100 - 20) / 2) = (80, 40). At 400 by
    // 100 the scale is 0.5, giving 200 by 50 at top (100 - 50) / 2 = 25.
    EXPECT_EQ(ColorBounds(canvas, Qt::red), GetParam().Expected);
    EXPECT_EQ(ColorBounds(canvas, Qt::magenta, 0), QRect()); // the rest is cleared
}

INSTANTIATE_TEST_SUITE_P(Sizes, ImagePlacementTest,
                         ::testing::Values(TPlacementCase{{40, 20}, QRect(80, 40, 40, 20)},
                                           TPlacementCase{{200, 50}, QRect(0, 25, 200, 50)},
                                           TPlacementCase{{400, 100}, QRect(0, 25, 200, 50)}));

TEST_F(PaintersTest, UnreadableImageRaisesAfterClearingAndRestoresThePainter)
{
    TImageItem item;
    item.SetContent("not an image");
    QImage canvas = Canvas(30, 30);
    QPainter painter(&canvas);
    const QTransform before = painter.transform();
    // Content that cannot be decoded throws EPollarisError. Before throwing, the whole rectangle
    // is cleared white, and the painter's transform comes back unchanged.
    EXPECT_THROW(PaintSingleImage(painter, QRectF(0, 0, 30, 30), {2, 2}, item), EPollarisError);
    EXPECT_EQ(painter.transform(), before);
    painter.end();
    EXPECT_EQ(ColorBounds(canvas, Qt::white, 0), canvas.rect());
}

TEST_F(PaintersTest, ComplexImageIsNotDrawn)
{
    TImageItem item;
    item.SetContent(PngContent(10, 10, Qt::red));
    // In imComplex mode the image is not drawn at all; only the white clearing remains.
    item.SetItemMode(imComplex);
    QImage canvas = Canvas(30, 30);
    QPainter painter(&canvas);
    PaintSingleImage(painter, QRectF(0, 0, 30, 30), {}, item);
    painter.end();
    EXPECT_EQ(ColorBounds(canvas, Qt::white, 0), canvas.rect());
}

// ---------------------------------------------------------------------------------------------
// Answer grid geometry

struct TGridCase
{
    const char* Name;
    int Blocks;
    int Variants;
    bool Columns;
    QSizeF View;
    qreal Pitch;
};

class AnswerGridTest : public ::testing::TestWithParam<TGridCase>
{
};

TEST_P(AnswerGridTest, PitchFitsNinetyPercentAndGridIsCentred)
{
    // With pitch p and gap g = 0.1p, the grid is g + n·p across its n cells and is centred in the
    // view. Each cell is 0.9p square. For RowsWidthLimited, p = 54, g = 5.4, left = (300 - 275.4)
    // / 2 = 12.3, so cell 1 starts at x = 17.7.
    const TGridCase& c = GetParam();
    const TAnswerGrid grid =
        AnswerGridFor(c.Blocks, c.Variants, c.Columns, QRectF(QPointF(), c.View));
    EXPECT_DOUBLE_EQ(grid.Pitch, c.Pitch);
    const qreal g = 0.1 * c.Pitch;
    const int cells = c.Variants + 1;
    const qreal width = g + (c.Columns ? c.Blocks : cells) * c.Pitch;
    const qreal height = g + (c.Columns ? cells : c.Blocks) * c.Pitch;
    const qreal left = (c.View.width() - width) / 2;
    const qreal top = (c.View.height() - height) / 2;
    // Cell i of block b: across the row in the rows form, down the column in the columns form.
    for (int b = 1; b <= c.Blocks; ++b) {
        for (int i = 1; i <= cells; ++i) {
            // Cells are numbered from 1, block after block, with Variants + 1 cells per block (the
            // label first).
            const int k = (b - 1) * cells + i;
            const qreal x = left + g + (c.Columns ? b - 1 : i - 1) * c.Pitch;
            const qreal y = top + g + (c.Columns ? i - 1 : b - 1) * c.Pitch;
            const QRectF cell = grid.CellRect(k);
            EXPECT_NEAR(cell.left(), x, 1e-9) << "cell " << k;
            EXPECT_NEAR(cell.top(), y, 1e-9) << "cell " << k;
            EXPECT_NEAR(cell.width(), 0.9 * c.Pitch, 1e-9);
            EXPECT_NEAR(cell.height(), 0.9 * c.Pitch, 1e-9);
        }
    }
}

// The pitch is the smaller of 90 % of the width and 90 % of the height, each divided by the cells
// that way. For 10 rows of 3 cells that is min(90, 18) = 18.
INSTANTIATE_TEST_SUITE_P(
    Forms, AnswerGridTest,
    ::testing::Values(
        // B = 1, C = 5 on a wide flat panel: 90 % of the width limits the pitch.
        TGridCase{"RowsWidthLimited", 1, 4, false, {300, 200}, 0.9 * 300 / 5},
        // B = 10, C = 3: 90 % of the height limits it.
        TGridCase{"RowsHeightLimited", 10, 2, false, {300, 200}, 0.9 * 200 / 10},
        TGridCase{"ColumnsWidthLimited", 10, 2, true, {300, 200}, 0.9 * 300 / 10},
        TGridCase{"ColumnsHeightLimited", 1, 4, true, {300, 200}, 0.9 * 200 / 5}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------------------------
// Answer cell colours

struct TColorCase
{
    const char* Name;
    bool Variant;
    bool Chosen;
    bool Hovered;
    bool Pressed;
    TAlphaColor Text;
    TAlphaColor Fill;
};

class AnswerCellColorTest : public PaintersTest, public ::testing::WithParamInterface<TColorCase>
{
};

TEST_P(AnswerCellColorTest, CellIsFilledByTheColourTable)
{
    const TColorCase& c = GetParam();
    // The chosen cell is white on black whatever the pointer does. Pressing turns any cell black
    // with white text. Hovering an unchosen cell greys its fill.
    const TCellColors colors = AnswerCellColors(c.Variant, c.Chosen, c.Hovered, c.Pressed);
    EXPECT_EQ(colors.Text, c.Text);
    EXPECT_EQ(colors.Fill, c.Fill);

    // The same colour on the painted panel: one choice block of three letters, variant B chosen.
    TAnswerExam exam = MakeAnswerExam(qtChoice, atAlphabet, dfHorizontal, 1, 3);
    if (c.Chosen)
        exam.Document->SetExamineeAnswer(QStringLiteral(" B "));
    const int k = c.Variant ? 3 : 1; // cell 3 is variant B, cell 1 the label
    TRenderViewState& state = fState;
    // Cells count from 1, so 0 means no cell is hovered or pressed.
    state.HoveredCell = c.Hovered ? k : 0;
    state.PressedCell = c.Pressed ? k : 0;
    QImage canvas = Canvas(400, 200);
    QPainter painter(&canvas);
    PaintAnswerPanel(painter, QRectF(0, 0, 400, 200), {}, *exam.Document, state);
    painter.end();
    // AnswerCellRects is indexed from 0 while cells count from 1, hence k - 1.
    const QRectF cell = state.AnswerCellRects.at(size_t(k - 1));
    // Inside the shape, off the character in its middle.
    const QPoint probe(int(cell.center().x() - 0.3 * cell.width()), int(cell.center().y()));
    EXPECT_EQ(canvas.pixel(probe), QColor::fromRgba(c.Fill).rgba()) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnswerCellColorTest,
    ::testing::Values(
        TColorCase{"ChosenIdle", true, true, false, false, 0xFFFFFFFF, 0xFF000000},
        TColorCase{"ChosenHovered", true, true, true, false, 0xFFFFFFFF, 0xFF000000},
        TColorCase{"ChosenPressed", true, true, false, true, 0xFFFFFFFF, 0xFF000000},
        TColorCase{"VariantIdle", true, false, false, false, 0xFF000000, 0xFFFFFFFF},
        TColorCase{"VariantHovered", true, false, true, false, 0xFF000000, 0xFF808080},
        TColorCase{"VariantPressed", true, false, false, true, 0xFFFFFFFF, 0xFF000000},
        TColorCase{"VariantHoveredPressed", true, false, true, true, 0xFFFFFFFF, 0xFF000000},
        TColorCase{"LabelIdle", false, false, false, false, 0xFF000000, 0xFFFFFFFF},
        TColorCase{"LabelHovered", false, false, true, false, 0xFF000000, 0xFF808080},
        TColorCase{"LabelPressed", false, false, false, true, 0xFFFFFFFF, 0xFF000000}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PaintersTest, PressedCellIsShrunkByTheGapOnEverySide)
{
    // dfVertical lays the blocks out as columns, matching AnswerGridFor with true. Two blocks of 4
    // variants plus a label give 10 cells.
    TAnswerExam exam = MakeAnswerExam(qtMatching, atDigit, dfVertical, 2, 4);
    TRenderViewState& state = fState;
    state.PressedCell = 4;
    QImage canvas = Canvas(500, 300);
    QPainter painter(&canvas);
    PaintAnswerPanel(painter, QRectF(0, 0, 500, 300), {}, *exam.Document, state);
    painter.end();
    const TAnswerGrid grid = AnswerGridFor(2, 4, true, QRectF(0, 0, 500, 300));
    const qreal g = grid.Gap;
    EXPECT_EQ(state.AnswerCellRects.size(), 10u);
    // Pressed cell 4 sits at index 3 and is inset by the gap on every side. Its neighbour, cell 3,
    // keeps the plain grid rectangle.
    EXPECT_EQ(state.AnswerCellRects[3], grid.CellRect(4).adjusted(g, g, -g, -g));
    EXPECT_EQ(state.AnswerCellRects[2], grid.CellRect(3));
}

TEST_F(PaintersTest, EmptyAnswerDrawsNothingAtAll)
{
    TAnswerExam exam = MakeAnswerExam(qtChoice, atAlphabet, dfHorizontal, 1, 3);
    TDocumentRecord record = exam.Document->Record();
    // An empty true answer makes the panel paint nothing at all, not even the background, so the
    // canvas stays magenta.
    record.TrueAnswer.clear();
    exam.Document->AssignRecord(record);
    QImage canvas = Canvas(100, 100);
    QPainter painter(&canvas);
    PaintAnswerPanel(painter, QRectF(0, 0, 100, 100), {}, *exam.Document, fState);
    painter.end();
    EXPECT_EQ(ColorBounds(canvas, Qt::magenta, 0), canvas.rect());
}

TEST_F(PaintersTest, AnswerShorterThanTheGridShowsTheBlankViewWithoutCells)
{
    TAnswerExam exam = MakeAnswerExam(qtChoice, atAlphabet, dfHorizontal, 2, 3);
    TDocumentRecord record = exam.Document->Record();
    // The answer holds 3 positions against a grid of 2 blocks of 3 variants. The panel then shows
    // the blank white view and discards the rectangles left from an earlier paint.
    record.TrueAnswer = QStringLiteral("A  ");
    exam.Document->AssignRecord(record);
    fState.AnswerCellRects.assign(4, QRectF(0, 0, 10, 10));
    QImage canvas = Canvas(100, 100);
    QPainter painter(&canvas);
    PaintAnswerPanel(painter, QRectF(0, 0, 100, 100), {}, *exam.Document, fState);
    painter.end();
    EXPECT_EQ(ColorBounds(canvas, Qt::white, 0), canvas.rect());
    EXPECT_TRUE(fState.AnswerCellRects.empty());
}
