#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

class TExamTreeBase;
struct TResultHeader;

// The self-contained HTML report of a scored result: the style sheet in its head, the general
// information, one section per subject with a table of its questions, and a footer with the
// time the report was made. Fixed texts in the given interface language.

// "&", "<", ">", '"' and "'" as entities, in this order.
QString HTMLEncode(const QString& text);
// "correct-row", "incorrect-row", "unanswered-row" or "unknown-row" by the result sign.
QString ResultRowClass(QChar result);
// U+2713, U+2717, U+2014 or "?" by the result sign.
QString ResultSign(QChar result);
// The report's style sheet, its rules separated by CR LF.
QString ResultCSS();

// The report's lines; generated is the time shown in its footer.
QStringList ResultHTMLLines(const TExamTreeBase& tree, const TResultHeader& header, qint32 language,
                            const QDateTime& generated);
// UTF-8 with a byte-order mark, every line followed by CR LF.
QByteArray ResultHTMLBytes(const QStringList& lines);
// Builds the report at the current local time and writes it to fileName atomically; a failure
// raises EFileError with the cause.
void WriteResultHTML(const QString& fileName, const TExamTreeBase& tree,
                     const TResultHeader& header, qint32 language);
