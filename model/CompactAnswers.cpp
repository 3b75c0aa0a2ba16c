#include "CompactAnswers.h"

#include "Packing.h"
#include "PollarisError.h"
#include "ValueStream.h"

#include <QBuffer>
#include <functional>

void TExamCompactAnswers::WriteToStream(QIODevice& stream) const
{
    TWriter writer(&stream, ExamStreamBufferSize);
    writer.WriteListBegin();
    for (const TCompactAnswer& answer : Answers) {
        answer.GUID.WriteTo(writer);
        writer.WriteString(answer.Answer);
    }
    writer.WriteListEnd();
    writer.FlushBuffer();
}

void TExamCompactAnswers::ReadFromStream(QIODevice& stream)
{
    Answers.clear();
    TReader reader(&stream, ExamStreamBufferSize);
    reader.CheckValue(vaList);
    while (!reader.EndOfList()) {
        TCompactAnswer answer;
        answer.GUID = TGUID::ReadFrom(reader);
        answer.Answer = reader.ReadString();
        Answers.append(answer);
    }
    reader.CheckValue(vaNull);
}

QByteArray TExamCompactAnswers::SaveToStreamZip() const
{
    return PackStructure([this](QIODevice& plain) { WriteToStream(plain); });
}

void TExamCompactAnswers::LoadFromStreamZip(const QByteArray& packed)
{
    TExamCompactAnswers loaded;
    UnpackStructure(packed, [&](QIODevice& plain) { loaded.ReadFromStream(plain); });
    Answers = std::move(loaded.Answers);
}

void TExamCompactAnswers::LoadFromStreamZip(QIODevice& input)
{
    LoadFromStreamZip(ReadWholeDevice(input));
}

namespace {

// The list of plain, where readOn(offset) says whether the 0 byte at offset begins an entry.
TCompactAnswersReading ReadEntries(const QByteArray& plain,
                                   const std::function<bool(qint64)>& readOn,
                                   TExamCompactAnswers& answers)
{
    QByteArray bytes = plain;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TCompactAnswersReading reading;
    QList<TCompactAnswer> read;
    {
        TReader reader(&buffer, ExamStreamBufferSize);
        reader.CheckValue(vaList);
        for (;;) {
            if (reader.EndOfList()) {
                // The device is put back at the 0 byte, so its offset is the byte's.
                reader.FlushBuffer();
                if (!readOn(buffer.pos()))
                    break;
                ++reading.ResumedEntries;
            }
            TCompactAnswer answer;
            answer.GUID = TGUID::ReadFrom(reader);
            answer.Answer = reader.ReadString();
            read.append(std::move(answer));
        }
        reader.CheckValue(vaNull);
    }
    reading.BytesAfterEnd = plain.size() - buffer.pos();
    answers.Answers = std::move(read);
    return reading;
}

} // namespace

TCompactAnswersReading ReadCompactAnswersKnowing(const QByteArray& plain,
                                                 const QSet<TGUID>& knownGUIDs,
                                                 TExamCompactAnswers& answers)
{
    return ReadEntries(
        plain,
        [&](qint64 offset) {
            return !knownGUIDs.isEmpty() && offset + 16 <= plain.size() &&
                   knownGUIDs.contains(TGUID::FromBytes(plain.constData() + offset));
        },
        answers);
}

TCompactAnswersReading ReadCompactAnswersGuessing(const QByteArray& plain,
                                                  TExamCompactAnswers& answers)
{
    TExamCompactAnswers plainRead;
    const TCompactAnswersReading strict = ReadEntries(
        plain, [](qint64) { return false; }, plainRead);
    if (strict.BytesAfterEnd == 0) {
        answers = std::move(plainRead);
        return strict;
    }
    // Every 0 byte but the last must then begin an entry; the reading counts only when it ends
    // exactly at the last byte.
    try {
        TExamCompactAnswers guessed;
        const TCompactAnswersReading reading = ReadEntries(
            plain, [&](qint64 offset) { return offset + 1 < plain.size(); }, guessed);
        if (reading.BytesAfterEnd == 0) {
            answers = std::move(guessed);
            return reading;
        }
    } catch (const EPollarisError&) {
        // What follows the cut is no list of entries: the plain reading stands.
    }
    answers = std::move(plainRead);
    return strict;
}
