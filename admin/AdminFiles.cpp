#include "AdminFiles.h"

#include "ZlibCodec.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

QByteArray ReadInputFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    return file.readAll();
}

QJsonObject ReadJsonFile(const QString& fileName)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(ReadInputFile(fileName), &error);
    if (error.error != QJsonParseError::NoError)
        throw EAdminInputError(QStringLiteral("%1: %2 at offset %3")
                                   .arg(fileName, error.errorString())
                                   .arg(error.offset));
    if (!document.isObject())
        throw EAdminInputError(QStringLiteral("%1: expected a JSON object").arg(fileName));
    return document.object();
}

void WriteFileAtomically(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    // flush() first: a write that only reached the buffer fails there on a full disk.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        !file.commit())
        throw EFileError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

QString JsonText(const QJsonObject& json)
{
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Indented));
}

QByteArray InflateAnswerRecord(const QByteArray& packed)
{
    if (packed.size() > AnswerRecordLimit)
        throw EAdminInputError(QStringLiteral("The answer record is too large: %1 bytes packed, "
                                              "at most %2 are read")
                                   .arg(packed.size())
                                   .arg(AnswerRecordLimit));
    try {
        return ZInflate(packed, AnswerRecordLimit);
    } catch (const EZDecompressionError& e) {
        throw EZDecompressionError(QStringLiteral("The answer record cannot be inflated: ") +
                                   e.message());
    }
}

namespace {

TAnswerRecord Loaded(const TCompactAnswersReading& reading, TExamCompactAnswers&& answers)
{
    TAnswerRecord record;
    record.Answers = std::move(answers);
    record.BytesAfterEnd = reading.BytesAfterEnd;
    record.ResumedEntries = reading.ResumedEntries;
    return record;
}

} // namespace

TAnswerRecord LoadAnswerRecord(const QByteArray& packed)
{
    TExamCompactAnswers answers;
    const TCompactAnswersReading reading =
        ReadCompactAnswersGuessing(InflateAnswerRecord(packed), answers);
    return Loaded(reading, std::move(answers));
}

TAnswerRecord LoadAnswerRecord(const QByteArray& packed, const QSet<TGUID>& examGUIDs)
{
    TExamCompactAnswers answers;
    const TCompactAnswersReading reading =
        ReadCompactAnswersKnowing(InflateAnswerRecord(packed), examGUIDs, answers);
    return Loaded(reading, std::move(answers));
}

void CheckAnswerRecordWhole(const TAnswerRecord& record)
{
    if (record.BytesAfterEnd > 0)
        throw EAdminInputError(
            QStringLiteral("The answer record ended early: its list stops after %1 entries and "
                           "%2 bytes follow the end marker (an entry whose GUID begins with the "
                           "byte 00 reads as the end of the list)")
                .arg(record.Answers.Answers.size())
                .arg(record.BytesAfterEnd));
}
