#pragma once

#include <QByteArray>
#include <QString>

class TExamTreeBase;

// The XML form of a scored result: <ExamResults><Record Number="1">, the same members as the
// JSON form, scores with two decimals; indented by two spaces per level.
QByteArray ResultXmlBytes(const TExamTreeBase& tree);
// Writes it to fileName atomically; a failure raises EFileError with the cause.
void WriteResultXML(const QString& fileName, const TExamTreeBase& tree);
