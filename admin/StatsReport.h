#pragma once

#include "ItemAnalysis.h"

#include <QByteArray>
#include <QJsonObject>

// The item analysis as the organizer takes it away: JSON for tools, CSV for spreadsheets, an
// HTML page with its pictures for people, and the text the console prints.
QJsonObject StatsToJson(const TExamStats& stats, const TStatsSource& source);
QByteArray StatsToCsv(const TExamStats& stats);
QString StatsToText(const TExamStats& stats, const TStatsSource& source);
// A page that prints well: no script, the pictures inline SVG.
QByteArray StatsToHtml(const TExamStats& stats, const TStatsSource& source);
// The score histogram and the facility/discrimination plot, as SVG elements.
QString HistogramSvg(const TExamStats& stats);
QString ItemPlotSvg(const TExamStats& stats);
// "A 12 · B 3 · C 40" per block; blocks of a matching question as "1: A 3 B 0; 2: ...".
QString ChosenText(const TItemStats& item);
