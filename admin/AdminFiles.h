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

// What a file holds, for messages: "exam project", "answer record".
inline const QString ExamProjectFile = QStringLiteral("exam project");
inline const QString AnswerRecordFile = QStringLiteral("answer record");

// Runs read on a file's bytes. Whatever the reader refuses comes back saying which file and
// what it should have been, with the reader's own words behind:
// "The exam project 'x.qz' is damaged: incorrect header check".
template <typename TRead> auto ReadFileAs(const QString& what, const QString& fileName, TRead read)
{
    const QByteArray bytes = ReadInputFile(fileName);
    try {
        return read(bytes);
    } catch (const EFileError&) {
        throw;
    } catch (const EPollarisError& e) {
        throw EAdminInputError(
            QStringLiteral("The %1 '%2' is damaged: %3").arg(what, fileName, e.message()));
    }
}
// A file holding one JSON object; bad JSON raises EAdminInputError naming the file.
QJsonObject ReadJsonFile(const QString& fileName);
// Replaces the file with bytes in one step: a failure leaves no half-written file behind.
void WriteFileAtomically(const QString& fileName, const QByteArray& bytes);
// Indented UTF-8 JSON text.
QString JsonText(const QJsonObject& json);

// A packed compact-answer record, with the count of inflated bytes behind its list end marker
// (bytes there mean the list ended early) and the entries read on past a 0 byte that began a
// GUID (docs/formats.md, "Compact answers").
struct TAnswerRecord
{
    TExamCompactAnswers Answers;
    qint64 BytesAfterEnd = 0;
    int ResumedEntries = 0;
};

// An answer record inflates to at most this many bytes; a larger one (or a zlib bomb) is
// refused before it takes the memory.
constexpr qsizetype AnswerRecordLimit = 64 * 1024 * 1024;
// The inflated bytes of a packed answer record, refusing records beyond AnswerRecordLimit.
QByteArray InflateAnswerRecord(const QByteArray& packed);
// Without the exam: a list cut short by a 00 byte is read on only when the rest parses exactly
// as entries up to the end marker.
TAnswerRecord LoadAnswerRecord(const QByteArray& packed);
// Knowing the exam: a 00 byte that begins the GUID of one of the exam's questions begins an
// entry.
TAnswerRecord LoadAnswerRecord(const QByteArray& packed, const QSet<TGUID>& examGUIDs);
// Raises EAdminInputError when the record's list ended before its last entry.
void CheckAnswerRecordWhole(const TAnswerRecord& record);
