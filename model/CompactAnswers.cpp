#include "CompactAnswers.h"

#include "ExamNodes.h"
#include "Packing.h"
#include "PollarisError.h"
#include "ValueStream.h"
#include "ZlibCodec.h"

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

struct TEntriesRead
{
    QList<TCompactAnswer> Entries;
    int ResumedEntries = 0;
    qint64 BytesAfterEnd = 0;
};

// The list of plain, where readOn(offset) says whether the 0 byte at offset begins an entry.
TEntriesRead ReadEntries(const QByteArray& plain, const std::function<bool(qint64)>& readOn)
{
    QByteArray bytes = plain;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TEntriesRead read;
    {
        TReader reader(&buffer, ExamStreamBufferSize);
        reader.CheckValue(vaList);
        for (;;) {
            if (reader.EndOfList()) {
                // The device is put back at the 0 byte, so its offset is the byte's.
                reader.FlushBuffer();
                if (!readOn(buffer.pos()))
                    break;
                ++read.ResumedEntries;
            }
            TCompactAnswer answer;
            answer.GUID = TGUID::ReadFrom(reader);
            answer.Answer = reader.ReadString();
            read.Entries.append(std::move(answer));
        }
        reader.CheckValue(vaNull);
    }
    read.BytesAfterEnd = plain.size() - buffer.pos();
    return read;
}

// The list read plainly, or, when that leaves bytes behind the end marker, read on past every
// 0 byte but the last, if that reading ends exactly at the last byte.
TEntriesRead ReadWholeList(const QByteArray& plain)
{
    const TEntriesRead strict = ReadEntries(plain, [](qint64) { return false; });
    if (strict.BytesAfterEnd == 0)
        return strict;
    try {
        TEntriesRead resumed =
            ReadEntries(plain, [&](qint64 offset) { return offset + 1 < plain.size(); });
        if (resumed.BytesAfterEnd == 0)
            return resumed;
    } catch (const EPollarisError&) {
        // What follows the cut is no list of entries: the plain reading stands.
    }
    return strict;
}

} // namespace

TAnswerRecord ReadAnswerRecord(const QByteArray& packed, const TExamContainer* exam)
{
    if (packed.size() > AnswerRecordLimit)
        throw EReadError(QStringLiteral("The answer record is too large: %1 bytes packed, at "
                                        "most %2 are read")
                             .arg(packed.size())
                             .arg(AnswerRecordLimit));
    QByteArray plain;
    try {
        plain = ZInflate(packed, AnswerRecordLimit);
    } catch (const EZDecompressionError& e) {
        throw EZDecompressionError(QStringLiteral("The answer record cannot be inflated: ") +
                                   e.message());
    }
    TEntriesRead read = ReadWholeList(plain);
    if (read.BytesAfterEnd > 0)
        throw EReadError(
            QStringLiteral("The answer record ended early: its list stops after %1 entries and "
                           "%2 bytes follow the end marker (an entry whose GUID begins with the "
                           "byte 00 reads as the end of the list)")
                .arg(read.Entries.size())
                .arg(read.BytesAfterEnd));
    TAnswerRecord record;
    record.ResumedEntries = read.ResumedEntries;
    if (read.ResumedEntries > 0)
        record.Warnings << QStringLiteral("The list was read on past %1 byte(s) 00 that began an "
                                          "entry's GUID: everything behind them parses exactly "
                                          "as entries up to the end marker")
                               .arg(read.ResumedEntries);
    record.Answers.Answers = std::move(read.Entries);
    // The station's record holds the exam-parameters entry and one entry per question. Fewer
    // entries mean the record belongs to another exam or ended early; scoring it would be
    // wrong without a word.
    if (exam && record.Answers.Answers.size() < exam->DocumentCount() + 1)
        throw EReadError(
            QStringLiteral("The answer record holds %1 entries, but the exam has %2 questions "
                           "plus the exam-parameters entry: the record ended early or belongs "
                           "to another exam")
                .arg(record.Answers.Answers.size())
                .arg(exam->DocumentCount()));
    return record;
}
