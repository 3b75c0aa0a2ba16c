#pragma once

#include "CompactAnswers.h"
#include "PollarisError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Input that the admin commands refuse although every value in it could be read, for example
// an answer record that ended early.
class EAdminInputError : public EPollarisError
{
public:
    using EPollarisError::EPollarisError;
};

// All bytes of a file; a missing or unreadable file raises EFileError.
QByteArray ReadInputFile(const QString& fileName);
// A file holding one JSON object; bad JSON raises EAdminInputError naming the file.
QJsonObject ReadJsonFile(const QString& fileName);
// Replaces the file with bytes in one step: a failure leaves no half-written file behind.
void WriteFileAtomically(const QString& fileName, const QByteArray& bytes);
// Indented UTF-8 JSON text.
QString JsonText(const QJsonObject& json);

// A packed compact-answer record, with the count of inflated bytes behind its list end marker.
// Bytes there mean the list ended early: an entry whose GUID begins with the byte 00 reads as
// the end marker.
struct TAnswerRecord
{
    TExamCompactAnswers Answers;
    qint64 BytesAfterEnd = 0;
};
TAnswerRecord LoadAnswerRecord(const QByteArray& packed);
// Raises EAdminInputError when the record's list ended before its last entry.
void CheckAnswerRecordWhole(const TAnswerRecord& record);
