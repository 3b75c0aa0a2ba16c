/*
 * Draws a question's answer grid and applies presses on its cells to the examinee's answer string.
 * The answer holds one character per block and variant, in the order block by block, and a space
 * marks an unchosen variant. AnswerPanelKind decides whether a panel is drawn at all, and
 * AnswerGridFor lays the grid out in the view. PaintAnswerPanel draws every cell and stores the
 * cell rectangles in the view state, where the pressed and hovered cell numbers are also read.
 * PressAnswerCell works from the same 1-based cell numbers, with cell 1 of each block as its
 * label.
 */
#include "AnswerPanel.h"

#include "ExamTree.h"
#include "ItemPainters.h"

#include <QPaintEngine>
#include <cmath>
#include <map>
#include <tuple>

namespace {

const QString LetterSymbols = QStringLiteral("ABCDEFGHIJK");
const QString DigitSymbols = QStringLiteral("0123456789.");
// This equals the length of both symbol strings, so a variant index always has a symbol.
constexpr int MaxVariants = 11;

const QString& Symbols(const TAnswerPanelKind& kind)
{
    return kind.Digits ? DigitSymbols : LetterSymbols;
}

// Whether the answer covers the whole grid and every variant has a symbol.
bool GridFitsAnswer(const TExamDocument& document, const QString& answer)
{
    const int blocks = document.NumberOfBloks();
    const int variants = document.NumberOfVariants();
    // For example, 3 blocks of 4 variants need an answer of at least 12 characters, otherwise the
    // indexing below would run past its end.
    return blocks > 0 && variants <= MaxVariants && answer.size() >= blocks * variants;
}

// The symbol a choice block's label shows: its chosen variant, or a blank.
QChar ChosenSymbol(const QString& answer, int block, int variants)
{
    // The first non-space character of the block wins, so an answer with several symbols in one
    // block labels it with the earliest.
    for (int j = 0; j < variants; ++j) {
        const QChar c = answer.at((block - 1) * variants + j);
        if (c != u' ')
            return c;
    }
    return u' ';
}

void ClearBlock(QString& answer, int block, int variants)
{
    for (int j = 0; j < variants; ++j)
        answer[(block - 1) * variants + j] = u' ';
}

TExamTreeBase* TreeOf(TExamDocument& document)
{
    TExamNode* node = &document;
    // The walk goes up to the root node, and the result is null when that root is not an exam
    // tree, so callers must check it.
    while (node->Parent())
        node = node->Parent();
    return dynamic_cast<TExamTreeBase*>(node);
}

// Most cells of a grid repeat: the same few symbols in the same colours and size. On a raster
// device without scaling each different cell is drawn once into an image and stamped wherever it
// repeats (placed on whole pixels); elsewhere, on paper for instance, every cell is drawn.
class TCellStamps
{
public:
    // Stamping is chosen once per paint. It needs a raster engine and a transform of at most a
    // translation, since an image would blur under scaling or rotation.
    explicit TCellStamps(QPainter& painter)
        : fPainter(painter), fStamping(painter.paintEngine() &&
                                       painter.paintEngine()->type() == QPaintEngine::Raster &&
                                       painter.transform().type() <= QTransform::TxTranslate)
    {
    }

    void Draw(const QRectF& rect, QChar symbol, TCellShape shape, qreal fontSize,
              const TCellColors& colors)
    {
        if (!fStamping)
            return DrawCell(fPainter, rect, symbol, shape, fontSize, colors.Text, colors.Fill);
        // Cells are square, so the width alone stands for the size, and any change of symbol,
        // shape, size or colours gives a separate stamp.
        const TKey key{symbol.unicode(), shape, rect.width(), fontSize, colors.Text, colors.Fill};
        QImage& stamp = fStamps[key];
        if (stamp.isNull())
            stamp = MakeStamp(rect.width(), symbol, shape, fontSize, colors);
        // The cell's corner is rounded to whole pixels and moved back by the margin, so the
        // stamp's drawn square lands where the cell would be drawn directly.
        fPainter.drawImage(
            QPointF(std::round(rect.left()) - Margin, std::round(rect.top()) - Margin), stamp);
    }

private:
    // Room around the cell for the outline and its antialiased edge.
    static constexpr int Margin = 2;
    using TKey = std::tuple<char16_t, TCellShape, qreal, qreal, TAlphaColor, TAlphaColor>;

    QImage MakeStamp(qreal side, QChar symbol, TCellShape shape, qreal fontSize,
                     const TCellColors& colors) const
    {
        const qreal ratio = fPainter.device()->devicePixelRatioF();
        // The image is sized in device pixels. For a 40-unit side at ratio 1.5 it is ceil(44 ×
        // 1.5) = 66 pixels, and the pixel ratio set next keeps its logical size at 44.
        const int extent = int(std::ceil((side + 2 * Margin) * ratio));
        QImage stamp(extent, extent, QImage::Format_ARGB32_Premultiplied);
        stamp.setDevicePixelRatio(ratio);
        stamp.fill(Qt::transparent);
        QPainter painter(&stamp);
        // The hints, pen and font are copied so that a stamped cell looks the same as a cell drawn
        // straight onto the device.
        painter.setRenderHints(fPainter.renderHints());
        painter.setPen(fPainter.pen());
        painter.setFont(fPainter.font());
        DrawCell(painter, QRectF(Margin, Margin, side, side), symbol, shape, fontSize, colors.Text,
                 colors.Fill);
        return stamp;
    }

    QPainter& fPainter;
    bool fStamping;
    std::map<TKey, QImage> fStamps;
};

} // namespace

std::optional<TAnswerPanelKind> AnswerPanelKind(const TExamDocument& document)
{
    // Any value other than 1 or 2 in any of the three settings means no panel.
    const auto known = [](int value) { return value == 1 || value == 2; };
    if (!known(document.QuestionType()) || !known(document.AnswerType()) ||
        !known(document.DescriptionForm()))
        return std::nullopt;
    return TAnswerPanelKind{document.QuestionType() == qtMatching, document.AnswerType() == atDigit,
                            document.DescriptionForm() == dfVertical};
}

TAnswerGrid AnswerGridFor(int blocks, int variants, bool columns, const QRectF& view)
{
    TAnswerGrid grid;
    grid.Blocks = blocks;
    grid.CellsPerBlock = variants + 1;
    grid.Columns = columns;
    const qreal w9 = 0.9 * view.width();
    const qreal h9 = 0.9 * view.height();
    const int across = columns ? blocks : grid.CellsPerBlock;
    const int down = columns ? grid.CellsPerBlock : blocks;
    // The comparison picks the smaller of w9/across and h9/down. In a 600 × 400 view with 4 blocks
    // of 4 variants as rows, across is 5 and down is 4, so the pitch is min(108, 90) = 90 and the
    // gap is 9. The grid is then 459 × 369, placed at (70.5, 15.5).
    grid.Pitch = down * w9 > across * h9 ? h9 / down : w9 / across;
    grid.Gap = 0.1 * grid.Pitch;
    const qreal width = grid.Gap + across * grid.Pitch;
    const qreal height = grid.Gap + down * grid.Pitch;
    grid.Bounds = QRectF(view.left() + (view.width() - width) / 2,
                         view.top() + (view.height() - height) / 2, width, height);
    return grid;
}

QRectF TAnswerGrid::CellRect(int k) const
{
    // The block and cell are 0-based here. With 5 cells per block, k = 7 is block 1, cell 1, which
    // lies in row 1, column 1 when blocks are rows.
    const int block = (k - 1) / CellsPerBlock;
    const int cell = (k - 1) % CellsPerBlock;
    const int column = Columns ? block : cell;
    const int row = Columns ? cell : block;
    return QRectF(Bounds.left() + Gap + column * Pitch, Bounds.top() + Gap + row * Pitch,
                  CellSide(), CellSide());
}

TCellColors AnswerCellColors(bool variant, bool chosen, bool hovered, bool pressed)
{
    using namespace RenderColors;
    // A pressed cell is always inverted, and so is a chosen variant. A label cell never counts as
    // chosen.
    if ((variant && chosen) || pressed)
        return {White, Black};
    if (hovered)
        return {Black, Grey};
    return {Black, White};
}

void PaintAnswerPanel(QPainter& painter, const QRectF& rect, const TDrawScale& scale,
                      TExamDocument& document, TRenderViewState& state)
{
    const std::optional<TAnswerPanelKind> kind = AnswerPanelKind(document);
    if (!kind) {
        state.AnswerCellRects.clear();
        PaintBlank(painter, rect, scale);
        return;
    }
    const QString answer = document.ExamineeAnswer();
    // An empty answer returns before anything is drawn, leaving the stored cell rectangles as they
    // were.
    if (answer.isEmpty())
        return;
    if (!GridFitsAnswer(document, answer)) {
        state.AnswerCellRects.clear();
        PaintBlank(painter, rect, scale);
        return;
    }
    TPaintFrame frame(painter, rect, scale);
    if (!frame.Active())
        return;
    const int blocks = document.NumberOfBloks();
    const int variants = document.NumberOfVariants();
    const TAnswerGrid grid = AnswerGridFor(blocks, variants, kind->Columns, rect);
    DrawPanelFrame(painter, frame, grid.Bounds);
    // There is one rectangle per cell, indexed k − 1, so a hit test can map a point straight back
    // to the cell number PressAnswerCell takes.
    state.AnswerCellRects.assign(size_t(blocks * grid.CellsPerBlock), QRectF());

    const qreal g = grid.Gap;
    TCellStamps stamps(painter);
    for (int b = 1; b <= blocks; ++b) {
        for (int i = 1; i <= grid.CellsPerBlock; ++i) {
            const int k = (b - 1) * grid.CellsPerBlock + i;
            const bool variant = i > 1;
            QChar symbol;
            bool chosen = false;
            if (variant) {
                symbol = Symbols(*kind).at(i - 2);
                // A variant is chosen when its own position in the answer holds its own symbol.
                // For variant i = 3 of block 2 with 4 variants, that is position 5, which must
                // hold 'B' or '1'.
                chosen = answer.at((b - 1) * variants + (i - 2)) == symbol;
            } else {
                symbol =
                    kind->Matching ? QString::number(b).at(0) : ChosenSymbol(answer, b, variants);
            }
            const bool pressed = k == state.PressedCell;
            QRectF cell = grid.CellRect(k);
            qreal fontSize = grid.CellSide() - g;
            if (pressed) {
                // The pressed cell shrinks by one gap on each side and its text by two more gaps.
                // The shrunk rectangle is the one stored for hit tests.
                cell.adjust(g, g, -g, -g);
                fontSize = grid.CellSide() - 3 * g;
            }
            state.AnswerCellRects[size_t(k - 1)] = cell;
            const TCellColors colors =
                AnswerCellColors(variant, chosen, k == state.HoveredCell, pressed);
            stamps.Draw(cell, symbol, variant ? csCircle : csSquare, fontSize, colors);
        }
    }
}

void PressAnswerCell(TExamDocument& document, int k)
{
    const std::optional<TAnswerPanelKind> kind = AnswerPanelKind(document);
    QString answer = document.ExamineeAnswer();
    if (!kind || k < 1 || !GridFitsAnswer(document, answer))
        return;
    const int variants = document.NumberOfVariants();
    const int cellsPerBlock = variants + 1;
    // With 4 variants there are 5 cells per block, so k = 8 gives block 2, cell 3. That is variant
    // position q = 5 with symbol 'B' or '1'.
    const int block = (k - 1) / cellsPerBlock + 1;
    const int cell = (k - 1) % cellsPerBlock + 1;
    if (block > document.NumberOfBloks())
        return;
    if (cell == 1) {
        ClearBlock(answer, block, variants);
    } else {
        const int q = (block - 1) * variants + (cell - 2);
        const QChar symbol = Symbols(*kind).at(cell - 2);
        // The old state is read before the block is cleared, so pressing a chosen variant again
        // unselects it instead of choosing it anew.
        const bool wasChosen = answer.at(q) == symbol;
        if (!kind->Matching)
            ClearBlock(answer, block, variants);
        answer[q] = wasChosen ? QChar(u' ') : symbol;
    }
    TExamTreeBase* tree = TreeOf(document);
    // The comparison runs before SetExamineeAnswer, while the document still holds the old answer,
    // so a press that changes nothing leaves the exam unmarked.
    if (tree && !tree->Changed() && document.ExamineeAnswer() != answer)
        tree->SetChanged(true);
    document.SetExamineeAnswer(answer);
}
