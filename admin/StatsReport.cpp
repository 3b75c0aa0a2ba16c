/*
 * Turns computed exam statistics and their source details into three forms: a JSON object, a CSV
 * table of the questions, and tab-separated console text. All three walk the same TExamStats in
 * the same order: summary values, then histogram bins, then one object or row per item. ChosenText
 * gives the CSV and text forms one shared string of option counts. A statistic that could not be
 * computed arrives as NaN; JSON writes it as null, while the text form passes it to StatsNumber.
 * No state is shared, so each function builds its output from its arguments alone.
 */
#include "StatsReport.h"

#include "AdminCommand.h"
#include "CsvTable.h"
#include "ExamTree.h"

#include <QJsonArray>
#include <cmath>

namespace {

// JSON has no NaN, so an uncomputed statistic becomes null; every other double is kept as a
// number.
QJsonValue Number(double value)
{
    return std::isnan(value) ? QJsonValue() : QJsonValue(value);
}

} // namespace

// Each block of Chosen holds one count per option, labelled by the AlphabetMarks entry at the
// option's index. With one block [12,3] and marks A and B, the result is "A 12 · B 3"; with blocks
// [3,0] and [1,2] it is "1: A 3 · B 0; 2: A 1 · B 2".
QString ChosenText(const TItemStats& item)
{
    QStringList blocks;
    for (int b = 0; b < item.Chosen.size(); ++b) {
        QStringList counts;
        // AlphabetMarks.at(v) needs at least as many marks as a block has options.
        for (int v = 0; v < item.Chosen.at(b).size(); ++v)
            counts << QStringLiteral("%1 %2")
                          .arg(TExamDocument::AlphabetMarks.at(v))
                          .arg(item.Chosen.at(b).at(v));
        const QString text = counts.join(QStringLiteral(" · "));
        // A lone block gets no "1:" prefix, so ordinary questions read plainly and only questions
        // with several blocks are numbered.
        blocks << (item.Chosen.size() == 1 ? text : QStringLiteral("%1: %2").arg(b + 1).arg(text));
    }
    return blocks.join(QStringLiteral("; "));
}

// Chosen stays as nested arrays of raw counts, one array per block, instead of the ChosenText
// string, so tools need not parse text.
QJsonObject StatsToJson(const TExamStats& stats, const TStatsSource& source)
{
    QJsonArray histogram;
    for (const TScoreBin& bin : stats.Histogram)
        histogram.append(QJsonObject{{"From", bin.From}, {"To", bin.To}, {"Count", bin.Count}});
    QJsonArray questions;
    for (const TItemStats& item : stats.Items) {
        QJsonArray chosen;
        for (const QList<int>& block : item.Chosen) {
            QJsonArray counts;
            for (const int count : block)
                counts.append(count);
            chosen.append(counts);
        }
        questions.append(QJsonObject{{"Number", item.Number},
                                     {"Subject", item.Subject},
                                     {"Name", item.Name},
                                     {"Key", item.Key},
                                     {"Correct", item.Correct},
                                     {"Unanswered", item.Unanswered},
                                     {"Facility", Number(item.Facility)},
                                     {"Discrimination", Number(item.Discrimination)},
                                     {"UpperLower", Number(item.UpperLower)},
                                     {"UnansweredShare", Number(item.UnansweredShare)},
                                     {"Chosen", chosen},
                                     {"Flags", QJsonArray::fromStringList(item.Flags)}});
    }
    // NotScored carries source.Failed, and LateTaken tells whether the Late examinees are counted
    // in Examinees.
    return {{"Exam", source.Exam},
            {"Title", source.Title},
            {"Examinees", stats.Examinees},
            {"Late", source.Late},
            {"LateTaken", source.LateTaken},
            {"NotScored", source.Failed},
            {"MaxScore", stats.MaxScore},
            {"Mean", Number(stats.Mean)},
            {"Median", Number(stats.Median)},
            {"StandardDeviation", Number(stats.StandardDeviation)},
            {"Alpha", Number(stats.Alpha)},
            {"Histogram", histogram},
            {"Questions", questions}};
}

QByteArray StatsToCsv(const TExamStats& stats)
{
    TCsvTable csv;
    // The titles must keep the order of the cell calls below, because header and data cells line
    // up only by position.
    for (const char* title :
         {"Number", "Subject", "Question", "Key", "Correct", "Unanswered", "Facility",
          "Discrimination", "Upper-lower", "Unanswered share", "Chosen", "Flags"})
        csv.Text(QString::fromLatin1(title));
    csv.EndRow();
    for (const TItemStats& item : stats.Items) {
        csv.Number(item.Number)
            .Text(item.Subject)
            .Text(item.Name)
            .Text(item.Key)
            .Number(item.Correct)
            .Number(item.Unanswered)
            .Number(item.Facility, 3)
            .Number(item.Discrimination, 3)
            .Number(item.UpperLower, 3)
            .Number(item.UnansweredShare, 3)
            .Text(ChosenText(item))
            .Text(item.Flags.join(QStringLiteral("; ")));
        csv.EndRow();
    }
    return csv.Bytes();
}

// Prints the summary lines, a blank line, and then a tab-separated table with one line per item;
// free text passes through ConsoleField first.
QString StatsToText(const TExamStats& stats, const TStatsSource& source)
{
    QString text;
    QTextStream out(&text);
    out << "Exam " << source.Exam << ": " << ConsoleField(source.Title) << '\n'
        << "Examinees\t" << stats.Examinees << " (" << source.Late
        << (source.LateTaken ? " late, counted in, " : " late, left out, ") << source.Failed
        << " not scored)\n"
        << "Score\tmean " << StatsNumber(stats.Mean) << ", median " << StatsNumber(stats.Median)
        << ", standard deviation " << StatsNumber(stats.StandardDeviation) << ", of "
        << stats.MaxScore << '\n'
        << "Reliability\tCronbach's alpha (KR-20) " << StatsNumber(stats.Alpha) << '\n'
        << "Histogram";
    // A bin covering a single score prints as that score; a wider bin prints as "From-To" through
    // StatsNumber.
    for (const TScoreBin& bin : stats.Histogram)
        out << '\t'
            << (bin.From == bin.To
                    ? QString::number(bin.From)
                    : QStringLiteral("%1-%2").arg(StatsNumber(bin.From, 1), StatsNumber(bin.To, 1)))
            << ": " << bin.Count;
    // Unlike the CSV, this table has no Correct or Unanswered count columns, and its "Unanswered"
    // column holds UnansweredShare.
    out << "\n\nNumber\tSubject\tQuestion\tKey\tFacility\tDiscrimination\tUpper-lower\t"
           "Unanswered\tChosen\tFlags\n";
    for (const TItemStats& item : stats.Items)
        out << item.Number << '\t' << ConsoleField(item.Subject) << '\t' << ConsoleField(item.Name)
            << '\t' << ConsoleField(item.Key) << '\t' << StatsNumber(item.Facility) << '\t'
            << StatsNumber(item.Discrimination) << '\t' << StatsNumber(item.UpperLower) << '\t'
            << StatsNumber(item.UnansweredShare) << '\t' << ChosenText(item) << '\t'
            << (item.Flags.isEmpty() ? QStringLiteral("-") : item.Flags.join(QStringLiteral("; ")))
            << '\n';
    return text;
}
