// The item analysis as a page: the figures, the score histogram and the facility/discrimination
// plot as inline SVG, and a table of the questions. No script; it prints as it shows.

#include "StatsReport.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// Titles, names, keys, labels and flags are escaped through this before they enter the page or an
// SVG title.
QString Esc(const QString& text)
{
    return text.toHtmlEscaped();
}

// One decimal place for SVG coordinates and histogram range labels, which keeps the markup short.
QString Num(double value)
{
    return QString::number(value, 'f', 1);
}

// FlagColour marks flagged questions. ItemColour fills the histogram bars and the unflagged
// points.
const QString FlagColour = QStringLiteral("#c62828");
const QString ItemColour = QStringLiteral("#1f5fa8");

} // namespace

// Builds the same histogram as PaintScoreHistogram, but as SVG in a 640×260 box whose plot area is
// 584×192 after the margins. Example: with 4 bins each column is 146 wide and its bar 142,
// starting 2 past the column's left edge.
QString HistogramSvg(const TExamStats& stats)
{
    const double width = 640, height = 260, left = 44, right = 12, top = 24, bottom = 44;
    const double plotWidth = width - left - right, plotHeight = height - top - bottom;
    // Starting at 1 keeps an all-empty histogram from dividing by zero. Its bars get zero height.
    int most = 1;
    for (const TScoreBin& bin : stats.Histogram)
        most = std::max(most, bin.Count);
    // At least one bin, so the bar width never divides by zero.
    const int bins = std::max<int>(1, int(stats.Histogram.size()));
    const double barWidth = plotWidth / bins;
    QStringList parts;
    parts << QStringLiteral(
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %2\" "
                 "width=\"%1\" height=\"%2\" role=\"img\" aria-label=\"Score histogram\" "
                 "font-family=\"sans-serif\" font-size=\"12\">")
                 .arg(width)
                 .arg(height);
    parts << QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"#333\"/>")
                 .arg(left)
                 .arg(top + plotHeight)
                 .arg(width - right);
    for (int i = 0; i < stats.Histogram.size(); ++i) {
        const TScoreBin& bin = stats.Histogram.at(i);
        // The fullest bin reaches the whole plot height of 192. A bin with half that count reaches
        // 96.
        const double h = plotHeight * bin.Count / most;
        const double x = left + i * barWidth;
        parts << QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                                "fill=\"%5\"/>")
                     .arg(Num(x + 2), Num(top + plotHeight - h), Num(barWidth - 4), Num(h),
                          ItemColour);
        // Empty bins get no count above them.
        if (bin.Count > 0)
            parts << QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>")
                         .arg(Num(x + barWidth / 2), Num(top + plotHeight - h - 4))
                         .arg(bin.Count);
        const QString label = bin.From == bin.To
                                  ? QString::number(bin.From)
                                  : QStringLiteral("%1–%2").arg(Num(bin.From), Num(bin.To));
        // The label is escaped because it is text. Coordinates come from Num and need no escaping.
        parts << QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>")
                     .arg(Num(x + barWidth / 2), Num(top + plotHeight + 16), Esc(label));
    }
    parts << QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">Score (of %3)</text>")
                 .arg(Num(left + plotWidth / 2), Num(height - 6))
                 .arg(stats.MaxScore);
    // The y-axis caption is rotated -90° about its own anchor, so it reads bottom to top along the
    // left edge.
    parts << QStringLiteral("<text x=\"12\" y=\"%1\" text-anchor=\"middle\" "
                            "transform=\"rotate(-90 12 %1)\">Examinees</text>")
                 .arg(Num(top + plotHeight / 2));
    parts << QStringLiteral("</svg>");
    return parts.join(u'\n');
}

// Plots each question as a point in a 640×380 box with a 568×316 plot area. x maps facility
// linearly from 0 at the left edge to 1 at the right edge. y clamps discrimination to [-1, 1] and
// puts 1 at the top and -1 at the bottom. Example: facility 0.5 and discrimination 0 give x = 56 +
// 284 = 340 and y = 16 + 316 × 0.5 = 174.
QString ItemPlotSvg(const TExamStats& stats)
{
    const double width = 640, height = 380, left = 56, right = 16, top = 16, bottom = 48;
    const double plotWidth = width - left - right, plotHeight = height - top - bottom;
    const auto x = [&](double facility) { return left + plotWidth * facility; };
    const auto y = [&](double discrimination) {
        return top + plotHeight * (1 - (std::clamp(discrimination, -1.0, 1.0) + 1) / 2);
    };
    QStringList parts;
    parts << QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %2\" "
                            "width=\"%1\" height=\"%2\" role=\"img\" "
                            "aria-label=\"Facility and discrimination of every question\" "
                            "font-family=\"sans-serif\" font-size=\"12\">")
                 .arg(width)
                 .arg(height);
    // Where the flagged questions fall: too hard, too easy, and below no discrimination.
    const double margin = TItemAnalysis::FacilityMargin;
    // One template serves all three shaded zones, filled with different coordinates.
    const QString zone = QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                                        "fill=\"#fbe4e4\"/>");
    // Two full-height bands: facility below the margin on the left and above 1 - margin on the
    // right.
    parts << zone.arg(Num(x(0)), Num(y(1)), Num(x(margin) - x(0)), Num(plotHeight));
    parts << zone.arg(Num(x(1 - margin)), Num(y(1)), Num(x(1) - x(1 - margin)), Num(plotHeight));
    // The middle strip below zero discrimination, from y(0) = 174 down to y(-1) = 332, which is
    // 158 high.
    parts << zone.arg(Num(x(margin)), Num(y(0)), Num(x(1 - margin) - x(margin)), Num(y(-1) - y(0)));
    parts << QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"none\" "
                            "stroke=\"#333\"/>")
                 .arg(Num(left), Num(top), Num(plotWidth), Num(plotHeight));
    // Facility ticks at quarters along the bottom.
    for (const double f : {0.0, 0.25, 0.5, 0.75, 1.0})
        parts << QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>")
                     .arg(Num(x(f)), Num(top + plotHeight + 16), QString::number(f));
    for (const double d : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
        parts << QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"end\">%3</text>")
                     .arg(Num(left - 6), Num(y(d) + 4), QString::number(d));
        // Only the zero discrimination tick gets a dashed line across the plot. That line
        // separates positive from negative discrimination.
        if (d == 0)
            parts << QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" "
                                    "stroke=\"#888\" stroke-dasharray=\"4 3\"/>")
                         .arg(Num(left), Num(y(0)), Num(left + plotWidth));
    }
    parts << QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">Facility (share "
                            "right)</text>")
                 .arg(Num(left + plotWidth / 2), Num(height - 10));
    parts << QStringLiteral("<text x=\"14\" y=\"%1\" text-anchor=\"middle\" "
                            "transform=\"rotate(-90 14 %1)\">Discrimination</text>")
                 .arg(Num(top + plotHeight / 2));
    for (const TItemStats& item : stats.Items) {
        // A question with no facility has no x position, so it gets no point.
        if (std::isnan(item.Facility))
            continue;
        // Everyone right (or wrong) leaves nothing to correlate: a hollow point on the zero line.
        const bool undefined = std::isnan(item.Discrimination);
        const double dy = undefined ? 0 : item.Discrimination;
        // Colour follows the flags. A point with no discrimination is drawn hollow, with a white
        // fill and the coloured outline.
        const QString colour = item.Flags.isEmpty() ? ItemColour : FlagColour;
        // The nested title shows the question's number and escaped name when the point is hovered.
        parts << QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"5\" fill=\"%3\" stroke=\"%4\" "
                                "stroke-width=\"2\"><title>%5</title></circle>")
                     .arg(Num(x(item.Facility)), Num(y(dy)),
                          undefined ? QStringLiteral("white") : colour, colour,
                          Esc(QStringLiteral("%1 %2").arg(item.Number).arg(item.Name)));
        // The number label sits 7 px right of and 5 px above the point's centre.
        parts << QStringLiteral("<text x=\"%1\" y=\"%2\" fill=\"%3\">%4</text>")
                     .arg(Num(x(item.Facility) + 7), Num(y(dy) - 5), colour)
                     .arg(item.Number);
    }
    parts << QStringLiteral("</svg>");
    return parts.join(u'\n');
}

// Builds the page as a list of lines, joins them with newlines and returns UTF-8 to match the
// declared charset.
QByteArray StatsToHtml(const TExamStats& stats, const TStatsSource& source)
{
    QStringList html;
    html << QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">");
    html << QStringLiteral("<title>Item analysis: %1</title>").arg(Esc(source.Title));
    html << QStringLiteral(
        "<style>\n"
        "body { font-family: sans-serif; margin: 2em; color: #111; }\n"
        "table { border-collapse: collapse; margin: 1em 0; }\n"
        "th, td { border: 1px solid #bbb; padding: 0.25em 0.6em; text-align: left; }\n"
        "td.n { text-align: right; font-variant-numeric: tabular-nums; }\n"
        "tr.flagged td { background: #fdf0f0; }\n"
        ".flag { color: #c62828; }\n"
        "figure { margin: 1em 0; }\n"
        "figcaption { font-size: 0.9em; color: #444; max-width: 640px; }\n"
        "@media print { body { margin: 0; } tr, figure { break-inside: avoid; } "
        "svg { max-width: 100%; height: auto; } }\n"
        "</style>\n</head>\n<body>");
    html << QStringLiteral("<h1>Item analysis: %1</h1>").arg(Esc(source.Title));
    html << QStringLiteral("<table>");
    const auto row = [&](const QString& name, const QString& value) {
        html << QStringLiteral("<tr><th>%1</th><td class=\"n\">%2</td></tr>")
                    .arg(Esc(name), Esc(value));
    };
    row(QStringLiteral("Exam"), QString::number(source.Exam));
    row(QStringLiteral("Examinees scored"), QString::number(stats.Examinees));
    // With LateTaken, the late examinees are among those scored, so the row counts them as a
    // subset. Otherwise they are reported as left out.
    row(source.LateTaken ? QStringLiteral("of them late") : QStringLiteral("Late, left out"),
        QString::number(source.Late));
    row(QStringLiteral("Records not scored"), QString::number(source.Failed));
    row(QStringLiteral("Maximum score"), QString::number(stats.MaxScore));
    row(QStringLiteral("Mean"), StatsNumber(stats.Mean));
    row(QStringLiteral("Median"), StatsNumber(stats.Median));
    row(QStringLiteral("Standard deviation"), StatsNumber(stats.StandardDeviation));
    row(QStringLiteral("Cronbach's alpha (KR-20)"), StatsNumber(stats.Alpha));
    html << QStringLiteral("</table>");

    html << QStringLiteral("<h2>Scores</h2>\n<figure>") << HistogramSvg(stats)
         << QStringLiteral("<figcaption>How many examinees reached each score.</figcaption>"
                           "</figure>");
    html << QStringLiteral("<h2>Questions</h2>\n<figure>") << ItemPlotSvg(stats)
         << QStringLiteral(
                "<figcaption>Each point is a question: how many got it right (facility) "
                "against how well it tells stronger from weaker examinees (discrimination, the "
                "point-biserial correlation with the rest of the score). Questions in the shaded "
                "areas are flagged in red: nearly nobody or nearly everybody right, or stronger "
                "examinees wrong more often than weaker ones, the usual sign of a wrong "
                "key. A hollow point is a question everybody (or nobody) got right: it tells "
                "nobody apart.</figcaption></figure>");

    html << QStringLiteral(
        "<table>\n<tr><th>#</th><th>Subject</th><th>Question</th><th>Key</th><th>Facility</th>"
        "<th>Discrimination</th><th>Upper-lower 27 %</th><th>Unanswered</th><th>Chosen</th>"
        "<th>Flags</th></tr>");
    // A flagged question's row gets class "flagged", which the style sheet shades pale red.
    // Numeric cells carry class "n" so they align right.
    for (const TItemStats& item : stats.Items) {
        // The multi-argument arg fills %3 to %9 in one pass, so a "%" followed by a digit inside
        // an escaped subject, name or key is not replaced by a later value. Chosen and Flags go
        // into a separate template for the same reason.
        html << QStringLiteral("<tr%1><td class=\"n\">%2</td><td>%3</td><td>%4</td><td>%5</td>"
                               "<td class=\"n\">%6</td><td class=\"n\">%7</td>"
                               "<td class=\"n\">%8</td><td class=\"n\">%9</td>")
                        .arg(item.Flags.isEmpty() ? QString()
                                                  : QStringLiteral(" class=\"flagged\""))
                        .arg(item.Number)
                        .arg(Esc(item.Subject), Esc(item.Name), Esc(item.Key),
                             StatsNumber(item.Facility), StatsNumber(item.Discrimination),
                             StatsNumber(item.UpperLower), StatsNumber(item.UnansweredShare)) +
                    QStringLiteral("<td>%1</td><td class=\"flag\">%2</td></tr>")
                        .arg(Esc(ChosenText(item)), Esc(item.Flags.join(QStringLiteral("; "))));
    }
    html << QStringLiteral("</table>\n</body>\n</html>\n");
    return html.join(u'\n').toUtf8();
}
