#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TExamTreeBase;

// The JSON form of a scored result: {"Records":[record, ...]}, each record the exam's header,
// counts and score with its subjects ("Predmets") and their questions ("Documents"). The text is
// built compactly, indented by FormatJSON and written as UTF-8 with a byte-order mark, every
// line ended by CR LF. docs/formats.md has the members.

// The compact text of one record of the tree (its own ResultHeader, counts and answers).
QString ResultRecordJson(const TExamTreeBase& tree, int recordNumber);
// The compact document of the given compact records, in order.
QString ResultJsonDocument(const QStringList& records);

// A JSON string literal: '"', '\\' and '/' escaped by a backslash, \b \t \n \f \r by their
// letters; every other character, non-ASCII included, unchanged.
QString JsonString(const QString& text);
// A real in the general format with at most 15 significant digits, "." as separator, and
// ".0" appended when the text has neither "." nor "E" (7 -> "7.0").
QString JsonReal(double value);

// Indents compact JSON: a line break after "{", "[" and ",", and before "}" and "]", two spaces
// per level; strings are copied untouched.
QString FormatJSON(const QString& text);

// The file's bytes: a byte-order mark, then every line of text (split at CR LF, CR or LF)
// followed by CR LF.
QByteArray TextFileBytes(const QString& text);

// Writes the single-record file of the tree, replacing fileName atomically; a failure raises
// EFileError with the cause.
void WriteResultJSON(const QString& fileName, const TExamTreeBase& tree);
// Writes a file of many compact records (ResultRecordJson) in the same form.
void WriteResultJSONRecords(const QString& fileName, const QStringList& records);
