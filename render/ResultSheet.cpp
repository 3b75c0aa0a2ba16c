/*
 * Paints the scored result sheet, or measures its height, with one layout walk: PaintResultSheet
 * and GetResultHeight each build a TSheetWalker, one with a painter and one without. The walker
 * keeps a running pen position (fX, fY) in layout units and moves it through label rows, rules and
 * block rows of question columns, starting a new page through a callback when one is given.
 * Painting stores each column's rectangle and document in the view state and reads the pointer
 * position from it, so the pointer handlers test against the last paint. Measuring never touches
 * the view state and returns the bottom of the layout.
 */
#include "ResultSheet.h"

#include "DateTimeText.h"
#include "ExamTree.h"
#include "ResultIcons.h"
#include "ResultTranslate.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QStaticText>
#include <array>
#include <optional>
#include <vector>

namespace {

constexpr qreal FontSize = 24;
constexpr qreal HoveredFontSize = 28;
constexpr qreal PressedFontSize = 20;
constexpr qreal CellHeight = 36;
// A block row is four stacked cells (name, key, answer, result sign), 144 units high.
constexpr qreal BlockHeight = 4 * CellHeight;
constexpr qreal RowGap = 10;
constexpr TAlphaColor Blue = 0xFF0000FF;
constexpr TAlphaColor Red = 0xFFFF0000;

// Sizes are layout units; the point size scales them by the device's DPI, for example 24 at 96 dpi
// gives 18 points. A null device or a DPI of 0 or less falls back to 96.
QFont SheetFont(const QPaintDevice* device, qreal size, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    const int dpi = device ? device->logicalDpiY() : 96;
    font.setPointSizeF(size * 72.0 / (dpi > 0 ? dpi : 96));
    font.setBold(bold);
    return font;
}

// Always two decimals, for example 7.5 becomes "7.50".
QString ScoreText(double score)
{
    return QString::asprintf("%.2f", score);
}

// One walk over the sheet, drawing when a painter is given and measuring otherwise. Coordinates
// are the sheet's own layout units; the painter's matrix maps them to the device.
class TSheetWalker
{
public:
    TSheetWalker(QPainter* painter, const QPaintDevice* device, const QRectF& layout,
                 qint32 language, TRenderViewState* state, std::function<void()> newPage)
        : fPainter(painter), fLayout(layout), fLanguage(language), fState(state),
          fNewPage(std::move(newPage)), fDevice(device), fBold(SheetFont(device, FontSize, true)),
          fRegular(SheetFont(device, FontSize, false)), fBoldMetrics(fBold, device),
          fRegularMetrics(fRegular, device)
    {
        // Labels, rules and icon cells all start 10 units inside the layout's left edge.
        fX0 = fLayout.left() + 10;
    }

    qreal Walk(TExamTreeBase& tree)
    {
        // Measuring starts 10 units below the top and painting 40, so a measured height is not the
        // exact bottom of a painted sheet.
        fY = fLayout.top() + (fPainter ? 40 : 10);
        if (fPainter) {
            fPainter->setPen(Qt::NoPen);
            fPainter->setBrush(ToQColor(RenderColors::Black));
        }
        const TResultHeader& header = tree.ResultHeader();
        // The receipt's rows follow the exam's figures on the examinee's own sheet.
        const bool receipt = !header.Receipt.isEmpty();
        // The labels are right-aligned in a column as wide as the widest bold label; the receipt's
        // two labels count only when they will be shown.
        fLabelWidth = 0;
        for (qint32 entry = rtExam; entry <= rtScore; ++entry)
            fLabelWidth =
                qMax(fLabelWidth, fBoldMetrics.horizontalAdvance(ResultText(entry, fLanguage)));
        for (qint32 entry : {rtAnswersStored, rtReceipt})
            if (receipt)
                fLabelWidth =
                    qMax(fLabelWidth, fBoldMetrics.horizontalAdvance(ResultText(entry, fLanguage)));
        fColonWidth = fBoldMetrics.horizontalAdvance(QStringLiteral(":"));

        // The values are in the entries' order and indexed by the entry itself, so the eleven
        // entries from rtExam to rtScore must map onto 0 to 10.
        const std::array<QString, 11> values{tree.Name(),
                                             header.Organizer,
                                             QString::number(tree.PredmetCount()),
                                             QString::number(tree.DocumentCount()),
                                             header.Examiner,
                                             DateTimeText(header.StartDateTime),
                                             DateTimeText(header.FinishDateTime),
                                             QString::number(tree.CorrectCount()),
                                             QString::number(tree.InCorrectCount()),
                                             QString::number(tree.UnansweredCount()),
                                             ScoreText(tree.Score())};
        for (qint32 entry = rtExam; entry <= rtScore; ++entry)
            LabelRow(ResultText(entry, fLanguage), values[size_t(entry)]);
        if (receipt) {
            LabelRow(ResultText(rtAnswersStored, fLanguage), header.ReceiptFinish);
            LabelRow(ResultText(rtReceipt, fLanguage), header.Receipt);
        }
        Rule(2);

        // Only container nodes count as subjects, numbered from 1 in tree order; other nodes are
        // skipped without taking a number.
        int number = 0;
        for (const auto& node : tree.Nodes()) {
            auto* subject = dynamic_cast<TExamContainer*>(node.get());
            if (!subject)
                continue;
            ++number;
            LabelRow(QStringLiteral("%1 %2").arg(ResultText(rtSubject, fLanguage)).arg(number),
                     subject->Name());
            LabelRow(ResultText(rtNumberOfQuestions, fLanguage),
                     QString::number(subject->DocumentCount()));
            LabelRow(ResultText(rtCorrect, fLanguage), QString::number(subject->CorrectCount()));
            LabelRow(ResultText(rtIncorrect, fLanguage),
                     QString::number(subject->InCorrectCount()));
            LabelRow(ResultText(rtUnanswered, fLanguage),
                     QString::number(subject->UnansweredCount()));
            LabelRow(ResultText(rtScore, fLanguage), ScoreText(subject->Score()));
            StartBlockRow();
            // Only document children become columns; the block row is started before the loop so
            // its icon cells appear even for a subject without documents.
            for (const auto& child : subject->Nodes()) {
                auto* document = dynamic_cast<TExamDocument*>(child.get());
                if (!document)
                    continue;
                const QString texts[4] = {document->Name(), document->CompactTrueAnswer(),
                                          document->CompactExaminerAnswer(),
                                          QString(document->QResult())};
                qreal widest = 0;
                for (const QString& text : texts)
                    widest = qMax(widest, Advance(text));
                // The column is half again as wide as its widest text, for example 60 units when
                // the widest text is 40.
                const qreal w = 1.5 * widest;
                // A row that holds no column yet takes even a column wider than the sheet, so
                // no block row stays empty.
                if (fLayout.right() < w + fX + 10 && fX > fX0 + CellHeight) {
                    // A column that would come within 10 units of the right edge starts a new
                    // block row; for example, with right edge 800 and fX 760, a column of 60
                    // wraps, because 800 < 830.
                    DrawOutlines();
                    fY += BlockHeight + RowGap;
                    StartBlockRow();
                }
                // When measuring, only fX advances, so wrapping, and with it the height, follows
                // the same widths as painting.
                if (fPainter)
                    QuestionColumn(*document, texts, w);
                fX += w;
            }
            DrawOutlines();
            fY += BlockHeight + RowGap;
            Rule(1);
        }
        // The bottom of the last subject's rule in layout units; GetResultHeight scales it.
        return fY;
    }

private:
    // Only when paged: the sheet continues on a new page when what follows would pass the
    // page's bottom.
    void PageBreak(qreal v)
    {
        // Only a paged walk breaks, and only when the bottom is less than v plus 118; for example,
        // with bottom 1000, a v of 880 breaks, while 882 or less does not.
        if (!fNewPage || fLayout.bottom() >= v + 108 + 10)
            return;
        fY = fLayout.top() + 40;
        fBlockTop = fY;
        fNewPage();
    }

    // The width of a question column's text in the regular font. The same few texts (numbers,
    // letters, signs) come back in every column, and measuring shapes the text each time.
    qreal Advance(const QString& text)
    {
        // A cache hit skips measuring again; entries live as long as the walker, one paint or one
        // measurement.
        const auto it = fAdvances.constFind(text);
        if (it != fAdvances.cend())
            return *it;
        const qreal width = fRegularMetrics.horizontalAdvance(text);
        fAdvances.insert(text, width);
        return width;
    }

    // A column text in the regular font, centred in its cell; laid out once per text.
    void DrawColumnText(const QRectF& cell, const QString& text)
    {
        // Each distinct text is laid out once per walk, prepared with the painter's transform at
        // first use.
        auto it = fStaticTexts.find(text);
        if (it == fStaticTexts.end()) {
            QStaticText laidOut(text);
            laidOut.setTextFormat(Qt::PlainText);
            laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
            laidOut.prepare(fPainter->transform(), fRegular);
            it = fStaticTexts.insert(text, laidOut);
        }
        if (fPainter->font() != fRegular)
            fPainter->setFont(fRegular);
        // drawStaticText places the text by its top-left corner, so the centred baseline is
        // shifted up by the ascent; for example, with centre 100, ascent 22 and descent 5, the
        // baseline is 108.5 and the top 86.5.
        const qreal x = cell.center().x() - Advance(text) / 2;
        const qreal baseline =
            cell.center().y() + (fRegularMetrics.ascent() - fRegularMetrics.descent()) / 2;
        fPainter->drawStaticText(QPointF(x, baseline - fRegularMetrics.ascent()), *it);
    }

    void DrawText(const QRectF& box, const QString& text, const QFont& font,
                  const QFontMetricsF& metrics, Qt::Alignment horizontal)
    {
        // The pen, not the brush, colours the text, so callers set the pen before calling this.
        fPainter->setFont(font);
        qreal x = box.left();
        const qreal width = metrics.horizontalAdvance(text);
        if (horizontal & Qt::AlignRight)
            x = box.right() - width;
        else if (horizontal & Qt::AlignHCenter)
            x = box.center().x() - width / 2;
        // Centres the text vertically: the baseline lies half of (ascent minus descent) below the
        // box's centre.
        const qreal baseline = box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
        fPainter->drawText(QPointF(x, baseline), text);
    }

    void LabelRow(const QString& label, const QString& value)
    {
        // The row is as high as the taller of the bold and regular lines; the page-break tests use
        // each part's own height plus 36.
        const qreal labelHeight = fBoldMetrics.height();
        const qreal colonHeight = labelHeight;
        const qreal valueHeight = fRegularMetrics.height();
        qreal rowHeight = labelHeight;
        if (fPainter)
            fPainter->setPen(ToQColor(RenderColors::Black)); // text is drawn with the pen
        // A break here moves fY to the new page's top before the label is drawn, so the label and
        // its value stay on one page.
        PageBreak(fY + labelHeight + 36);
        if (fPainter)
            DrawText(QRectF(fX0, fY, fLabelWidth, labelHeight), label, fBold, fBoldMetrics,
                     Qt::AlignRight);
        rowHeight = qMax(rowHeight, colonHeight);
        PageBreak(fY + colonHeight + 36);
        if (fPainter)
            DrawText(QRectF(fX0 + fLabelWidth + 10, fY, fColonWidth, colonHeight),
                     QStringLiteral(":"), fBold, fBoldMetrics, Qt::AlignLeft);
        rowHeight = qMax(rowHeight, valueHeight);
        PageBreak(fY + valueHeight + 36);
        if (fPainter)
            DrawText(QRectF(fX0 + fLabelWidth + fColonWidth + 20, fY,
                            fRegularMetrics.horizontalAdvance(value), valueHeight),
                     value, fRegular, fRegularMetrics, Qt::AlignLeft);
        // Advances fY even when measuring, so measured and painted rows take the same height.
        fY += rowHeight + RowGap;
    }

    void Rule(qreal thickness)
    {
        if (fPainter) {
            fPainter->setPen(
                QPen(ToQColor(RenderColors::Black), thickness, Qt::SolidLine, Qt::FlatCap));
            fPainter->drawLine(QPointF(fX0, fY), QPointF(fLayout.right() - 10, fY));
            fPainter->setPen(Qt::NoPen);
        }
        // A rule takes 34 units of height whatever its thickness, in both modes.
        fY += FontSize + RowGap;
    }

    void StartBlockRow()
    {
        // Tested at the row's own top: a block row never runs past the page's bottom.
        PageBreak(fY + 180);
        // The first cell of each block row is a column of the four legend icons, each 32 square,
        // inset 2 units in a 36-unit cell.
        fX = fX0;
        fBlockTop = fY;
        if (fPainter) {
            fPainter->setPen(QPen(ToQColor(RenderColors::Black), 1));
            fPainter->setBrush(Qt::NoBrush);
            for (int i = 0; i < ResultIconCount; ++i) {
                const qreal top = fBlockTop + CellHeight * i;
                fPainter->drawImage(QRectF(fX + 2, top + 2, 32, 32), ResultIcon(i));
                fPainter->drawRect(QRectF(fX, top, CellHeight, CellHeight));
            }
            fPainter->setPen(Qt::NoPen);
        }
        // Question columns begin right after the icon column; Walk's wrap test relies on this
        // value to tell an empty row.
        fX = fX0 + CellHeight;
    }

    void QuestionColumn(TExamDocument& document, const QString (&texts)[4], qreal w)
    {
        const QRectF column(fX, fBlockTop, w, BlockHeight);
        // Only painting stores columns; measuring passes a null state, and this method is never
        // called without a painter.
        fState->ResultColumns.push_back({column, &document});
        const QColor color = ToQColor(ResultColumnColor(texts[3].at(0)));
        const QFont* font = &fRegular;
        const QFontMetricsF* metrics = &fRegularMetrics;
        // The hovered column, tested against the pointer position from the last pointer event,
        // becomes the current document; it is drawn with an uncached font of 28 units, or 20 while
        // pressed.
        if (RectHolds(column, fState->ResultPointer)) {
            fState->CurrentDocument = &document;
            fPointerFont = SheetFont(
                fDevice, fState->ResultPressed ? PressedFontSize : HoveredFontSize, false);
            fPointerMetrics.emplace(fPointerFont, fDevice);
            font = &fPointerFont;
            metrics = &*fPointerMetrics;
        }
        // The result sign colours every text of the column, blue, red or black.
        fPainter->setPen(color);
        for (int i = 0; i < 4; ++i) {
            const QRectF cell(fX, fBlockTop + CellHeight * i, w, CellHeight);
            if (font == &fRegular)
                DrawColumnText(cell, texts[i]);
            else
                DrawText(cell, texts[i], *font, *metrics, Qt::AlignHCenter);
            // The cells are kept until DrawOutlines draws the row's grid over all their texts.
            fOutlines.push_back(cell);
        }
    }

    // The outlines of the block row's cells, over their texts, in one go.
    void DrawOutlines()
    {
        if (!fPainter || fOutlines.empty())
            return;
        // Thin outlines are drawn crisp: antialiased hairlines between pixels look grey and cost
        // more than the text of the sheet.
        fPainter->setPen(QPen(ToQColor(RenderColors::Black), 1));
        fPainter->setBrush(Qt::NoBrush);
        fPainter->setRenderHint(QPainter::Antialiasing, false);
        // The cells of a row are adjacent: their outlines are the row's grid, a line across for
        // every cell border and one down for every column border.
        std::vector<QLineF> lines;
        const QRectF& first = fOutlines.front();
        const QRectF& last = fOutlines.back();
        // Five horizontal lines span the whole row: the top, the three cell borders and the bottom
        // of the four cells.
        for (int i = 0; i <= 4; ++i) {
            const qreal y = first.top() + CellHeight * i;
            lines.emplace_back(first.left(), y, last.right(), y);
        }
        // Every fourth cell is the top of a column, so each column adds its left border, and one
        // more line closes the right edge; three columns make 5 + 3 + 1 = 9 lines.
        for (size_t c = 0; c < fOutlines.size(); c += 4)
            lines.emplace_back(fOutlines[c].left(), first.top(), fOutlines[c].left(),
                               last.bottom());
        lines.emplace_back(last.right(), first.top(), last.right(), last.bottom());
        fPainter->drawLines(lines.data(), int(lines.size()));
        // Antialiasing is switched back on for the texts drawn afterwards.
        fPainter->setRenderHint(QPainter::Antialiasing, true);
        fPainter->setPen(Qt::NoPen);
        fOutlines.clear();
    }

    QPainter* fPainter;
    QRectF fLayout;
    qint32 fLanguage;
    TRenderViewState* fState;
    std::function<void()> fNewPage;
    const QPaintDevice* fDevice;
    QFont fBold;
    QFont fRegular;
    QFontMetricsF fBoldMetrics;
    QFontMetricsF fRegularMetrics;
    QHash<QString, qreal> fAdvances;
    QHash<QString, QStaticText> fStaticTexts;
    std::vector<QRectF> fOutlines; // of the block row being drawn
    // The column under the pointer is drawn larger (smaller while pressed).
    QFont fPointerFont;
    std::optional<QFontMetricsF> fPointerMetrics;
    qreal fX0 = 0;
    qreal fX = 0;
    qreal fY = 0;
    qreal fBlockTop = 0;
    qreal fLabelWidth = 0;
    qreal fColonWidth = 0;
};

QRectF LayoutRect(const QRectF& rect, const TDrawScale& scale)
{
    // A scale of 0 or less counts as 1; for example, 1600 x 1200 at scale 2 becomes an 800 x 600
    // layout.
    const qreal sx = scale.X > 0 ? scale.X : 1;
    const qreal sy = scale.Y > 0 ? scale.Y : 1;
    return QRectF(rect.left() / sx, rect.top() / sy, rect.width() / sx, rect.height() / sy);
}

} // namespace

TAlphaColor ResultColumnColor(QChar result)
{
    if (result == u'+')
        return Blue;
    if (result == u'-')
        return Red;
    return RenderColors::Black;
}

void PaintResultSheet(QPainter& painter, const QRectF& rect, const TDrawScale& scale,
                      TExamTreeBase& tree, qint32 language, TRenderViewState& state,
                      const std::function<void()>& newPage)
{
    TPaintFrame frame(painter, rect, scale);
    if (!frame.Active())
        return;
    frame.ClearToWhite();
    // Cleared before the walk, so the stored columns are only those of this paint; an inactive
    // frame returns earlier and leaves the state untouched.
    state.ResultColumns.clear();
    TSheetWalker walker(&painter, painter.device(), LayoutRect(rect, scale), language, &state,
                        newPage);
    walker.Walk(tree);
}

qreal GetResultHeight(const QPaintDevice* device, const QRectF& rect, const TExamTreeBase& tree,
                      qint32 language, qreal screenScale)
{
    // Measuring reads the tree only; the walker's tree parameter is shared with painting.
    TSheetWalker walker(nullptr, device, QRectF(rect.left(), rect.top(), rect.width(), 0), language,
                        nullptr, {});
    // The zero-height layout and the empty callback mean no page ever breaks while measuring.
    const qreal height = walker.Walk(const_cast<TExamTreeBase&>(tree));
    return height * screenScale * screenScale;
}

qreal ScreenScaleFactor()
{
    // primaryScreen needs a QGuiApplication; a core-only application, or none at all, falls back
    // to a factor of 1.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    return screen ? screen->devicePixelRatio() : 1.0;
}
