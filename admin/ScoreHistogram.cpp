/*
 * Paints an exam's score histogram into any rectangle with a QPainter, and wraps that painter in a
 * widget. The widget keeps a copy of the stats and repaints when they change. The plot leaves one
 * text line above the bars for counts and two below for bin labels and the axis caption. Bar
 * heights scale to the fullest bin, which fills the plot's height.
 */
#include "ScoreHistogram.h"

#include <QPainter>
#include <algorithm>

void PaintScoreHistogram(QPainter& painter, const QRectF& rect, const TExamStats& stats)
{
    // save and restore leave the caller's antialiasing hint and pen as they were, so a shared
    // painter is not disturbed.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(painter.font());
    const double line = metrics.height();
    // Example: with 16 px text lines, the plot is inset 8 px on each side, 20 px at the top and 40
    // px at the bottom.
    const QRectF plot = rect.adjusted(8, line + 4, -8, -(2 * line + 8));
    // Starting at 1 means an all-empty histogram divides by 1 and draws zero-height bars.
    int most = 1;
    for (const TScoreBin& bin : stats.Histogram)
        most = std::max(most, bin.Count);
    // At least one bin, so the column width never divides by zero.
    const int bins = std::max<int>(1, int(stats.Histogram.size()));
    const double width = plot.width() / bins;
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    for (int i = 0; i < stats.Histogram.size(); ++i) {
        const TScoreBin& bin = stats.Histogram.at(i);
        const double height = plot.height() * bin.Count / most;
        // The bar is inset 2 px on each side of its column, leaving a 4 px gap between bars.
        const QRectF bar(plot.left() + i * width + 2, plot.bottom() - height, width - 4, height);
        painter.fillRect(bar, QColor::fromRgb(HistogramBarColour));
        const QRectF column(plot.left() + i * width, rect.top(), width, rect.height());
        if (bin.Count > 0)
            painter.drawText(QRectF(column.left(), bar.top() - line - 2, width, line),
                             Qt::AlignCenter, QString::number(bin.Count));
        // A single-score bin shows its score. A range shows both ends through StatsNumber with one
        // decimal.
        const QString label =
            bin.From == bin.To
                ? QString::number(bin.From)
                : QStringLiteral("%1–%2").arg(StatsNumber(bin.From, 1), StatsNumber(bin.To, 1));
        painter.drawText(QRectF(column.left(), plot.bottom() + 4, width, line), Qt::AlignCenter,
                         label);
    }
    painter.drawText(QRectF(rect.left(), rect.bottom() - line, rect.width(), line), Qt::AlignCenter,
                     QObject::tr("Score (of %1); bars: examinees").arg(stats.MaxScore));
    painter.restore();
}

TScoreHistogram::TScoreHistogram(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(320, 160);
    setAccessibleName(tr("Score histogram"));
}

void TScoreHistogram::SetStats(const TExamStats& stats)
{
    // paintEvent draws from this copy, and update() schedules that repaint.
    fStats = stats;
    update();
}

void TScoreHistogram::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The base colour fills the whole widget first, because the histogram painter draws only
    // lines, bars and text.
    painter.fillRect(rect(), palette().base());
    PaintScoreHistogram(painter, QRectF(rect()), fStats);
}
