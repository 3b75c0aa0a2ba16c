/*
 * Writes and reads an exam's answers as a value-stream list of GUID and string pairs, either bare
 * or packed through the shared packing helpers. Stored answer records also have a direct reader.
 * It inflates the record under a size limit, then walks the inflated bytes with a cursor that
 * copies nothing, and each entry keeps a view of its stored string to decode later. A GUID that
 * starts with the byte 00 looks like the list's end marker. The reader can therefore read on past
 * such bytes, but accepts this only when the list then ends exactly at the last byte, and it
 * counts how often it did so.
 */
#include "CompactAnswers.h"

#include "ExamNodes.h"
#include "Packing.h"
#include "PollarisError.h"
#include "ValueStream.h"
#include "ZlibCodec.h"

#include <QtEndian>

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

// Answers is cleared first, so a read that fails partway leaves a partial list behind.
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
    // The read goes into a temporary, so Answers changes only when the whole record reads.
    TExamCompactAnswers loaded;
    UnpackStructure(packed, [&](QIODevice& plain) { loaded.ReadFromStream(plain); });
    Answers = std::move(loaded.Answers);
}

void TExamCompactAnswers::LoadFromStreamZip(QIODevice& input)
{
    LoadFromStreamZip(ReadWholeDevice(input));
}

namespace {

// Reads the value stream's entries straight from the inflated bytes, with the value stream's
// errors: too few bytes are "Stream read error", an unexpected tag "Invalid property value".
class TEntryCursor
{
public:
    explicit TEntryCursor(QByteArrayView bytes) : fBytes(bytes) {}

    qsizetype Pos() const { return fPos; }
    quint8 Peek() const
    {
        if (fPos >= fBytes.size())
            Failed();
        return quint8(fBytes[fPos]);
    }
    quint8 Byte()
    {
        const quint8 byte = Peek();
        ++fPos;
        return byte;
    }
    const char* Take(qint64 count)
    {
        // Writing the bound as count > size - pos avoids computing pos + count. A negative length,
        // such as a negative Int32, fails the same way.
        if (count < 0 || count > fBytes.size() - fPos)
            Failed();
        const char* at = fBytes.data() + fPos;
        fPos += qsizetype(count);
        return at;
    }
    qint32 Int32() { return qFromLittleEndian<qint32>(Take(4)); }

    // An entry is 16 GUID bytes followed by a tagged string. Stored runs from the tag to the end
    // of the text: a vaString of 3 characters is tag, length byte and 3 bytes, which makes 5
    // bytes.
    TAnswerEntryView Entry()
    {
        TAnswerEntryView entry;
        entry.GUID = Take(16);
        const qsizetype start = fPos;
        const quint8 tag = Byte();
        switch (tag) {
        case vaString:
            Take(Byte());
            break;
        case vaLString:
        case vaUTF8String:
            Take(Int32());
            break;
        case vaWString:
            // The length is widened to qint64 before doubling, so a length near 2^31 cannot
            // overflow qint32; a negative result is refused by Take.
            Take(qint64(Int32()) * 2);
            break;
        default:
            RaiseInvalidPropertyValue();
        }
        entry.Stored = fBytes.sliced(start, fPos - start);
        return entry;
    }

private:
    [[noreturn]] static void Failed() { throw EReadError(SStreamReadError); }

    QByteArrayView fBytes;
    qsizetype fPos = 0;
};

// ResumedEntries counts the 00 bytes that were read as the first byte of a GUID, and BytesAfterEnd
// counts the bytes left behind the end marker.
struct TEntriesRead
{
    int ResumedEntries = 0;
    qint64 BytesAfterEnd = 0;
};

// The list of plain into entries, where readOn(offset) says whether the 0 byte at offset
// begins an entry.
template <typename ReadOn>
TEntriesRead ReadEntries(QByteArrayView plain, std::vector<TAnswerEntryView>& entries,
                         const ReadOn& readOn)
{
    entries.clear();
    TEntriesRead read;
    TEntryCursor cursor(plain);
    if (cursor.Byte() != vaList)
        RaiseInvalidPropertyValue();
    for (;;) {
        // Where an entry may start, a 00 byte is the end marker, unless readOn says to read on; in
        // that case it is taken as the first byte of the next GUID.
        if (cursor.Peek() == vaNull) {
            if (!readOn(cursor.Pos()))
                break;
            ++read.ResumedEntries;
        }
        entries.push_back(cursor.Entry());
    }
    // Peek has already made sure this byte exists.
    cursor.Byte(); // the end marker
    read.BytesAfterEnd = plain.size() - cursor.Pos();
    return read;
}

// The list read plainly, or, when that leaves bytes behind the end marker, read on past every
// 0 byte but the last, if that reading ends exactly at the last byte.
TEntriesRead ReadWholeList(QByteArrayView plain, std::vector<TAnswerEntryView>& entries)
{
    const TEntriesRead strict = ReadEntries(plain, entries, [](qsizetype) { return false; });
    if (strict.BytesAfterEnd == 0)
        return strict;
    std::vector<TAnswerEntryView> resumedEntries;
    try {
        const TEntriesRead resumed = ReadEntries(
            plain, resumedEntries, [&](qsizetype offset) { return offset + 1 < plain.size(); });
        if (resumed.BytesAfterEnd == 0) {
            entries = std::move(resumedEntries);
            return resumed;
        }
    } catch (const EPollarisError&) {
        // What follows the cut is no list of entries: the plain reading stands.
    }
    // If reading on fails or still leaves bytes, the strict result stands, and entries still holds
    // the strict reading because the retry filled resumedEntries.
    return strict;
}

} // namespace

// Stored[0] is the tag. vaString has one length byte, so its text starts at text+1 and the tag and
// length take 2 bytes. The forms with a 4-byte length use text+4 and take 5 bytes.
QString TAnswerEntryView::Answer() const
{
    const char* text = Stored.data() + 1;
    switch (quint8(Stored[0])) {
    case vaString:
        // Single-byte text: the writers only produce ASCII here; other bytes read as Latin-1.
        return QString::fromLatin1(text + 1, Stored.size() - 2);
    case vaLString:
        return QString::fromLatin1(text + 4, Stored.size() - 5);
    case vaUTF8String:
        return QString::fromUtf8(text + 4, Stored.size() - 5);
    default: { // vaWString
        // Two bytes per character, little-endian.
        const qsizetype count = (Stored.size() - 5) / 2;
        QString answer(count, Qt::Uninitialized);
        for (qsizetype i = 0; i < count; ++i)
            answer[i] = QChar(qFromLittleEndian<quint16>(text + 4 + 2 * i));
        return answer;
    }
    }
}

void ReadAnswerEntries(QByteArrayView plain, qsizetype questions, TAnswerEntries& read)
{
    const TEntriesRead list = ReadWholeList(plain, read.Entries);
    // Bytes left behind the end marker mean a GUID starting with 00 cut the list and reading on
    // did not account for the rest.
    if (list.BytesAfterEnd > 0)
        throw EReadError(
            QStringLiteral("The answer record ended early: its list stops after %1 entries and "
                           "%2 bytes follow the end marker (an entry whose GUID begins with the "
                           "byte 00 reads as the end of the list)")
                .arg(read.Entries.size())
                .arg(list.BytesAfterEnd));
    read.ResumedEntries = list.ResumedEntries;
    // The station's record holds the exam-parameters entry and one entry per question. Fewer
    // entries mean the record belongs to another exam or ended early; scoring it would be
    // wrong without a word.
    if (questions >= 0 && qsizetype(read.Entries.size()) < questions + 1)
        throw EReadError(
            QStringLiteral("The answer record holds %1 entries, but the exam has %2 questions "
                           "plus the exam-parameters entry: the record ended early or belongs "
                           "to another exam")
                .arg(read.Entries.size())
                .arg(questions));
}

QByteArrayView InflateAnswerRecord(const QByteArray& packed, TZInflater& inflater)
{
    // The packed size is checked before inflating, and the same limit is passed to Inflate for the
    // inflated bytes.
    if (packed.size() > AnswerRecordLimit)
        throw EReadError(QStringLiteral("The answer record is too large: %1 bytes packed, at "
                                        "most %2 are read")
                             .arg(packed.size())
                             .arg(AnswerRecordLimit));
    try {
        return inflater.Inflate(packed, AnswerRecordLimit);
    } catch (const EZDecompressionError& e) {
        // The error is raised again with a prefix that says which data failed to inflate.
        throw EZDecompressionError(QStringLiteral("The answer record cannot be inflated: ") +
                                   e.message());
    }
}

QString ResumedEntriesWarning(int resumedEntries)
{
    return QStringLiteral("The list was read on past %1 byte(s) 00 that began an entry's GUID: "
                          "everything behind them parses exactly as entries up to the end "
                          "marker")
        .arg(resumedEntries);
}

TAnswerRecord ReadAnswerRecord(const QByteArray& packed, const TExamContainer* exam)
{
    // The inflater stays alive until the end of the function, because the entries read below view
    // the bytes that InflateAnswerRecord returned.
    TZInflater inflater;
    const QByteArrayView plain = InflateAnswerRecord(packed, inflater);
    TAnswerEntries read;
    ReadAnswerEntries(plain, exam ? exam->DocumentCount() : -1, read);
    TAnswerRecord record;
    record.ResumedEntries = read.ResumedEntries;
    if (read.ResumedEntries > 0)
        record.Warnings << ResumedEntriesWarning(read.ResumedEntries);
    // Each view is turned into a GUID and decoded text here, which copies it out of the inflated
    // bytes before the inflater goes away.
    record.Answers.Answers.reserve(qsizetype(read.Entries.size()));
    for (const TAnswerEntryView& entry : read.Entries)
        record.Answers.Answers.append({entry.Guid(), entry.Answer()});
    return record;
}
