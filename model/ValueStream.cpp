/*
 * Implements a tagged little-endian value stream in which each value is a tag byte from TValueType
 * followed by its payload. The writer picks the smallest tag that holds a value, choosing integers
 * by range and strings by encoding and length. TWriter gathers small writes in its own buffer and
 * passes blocks at least as long as that buffer straight to the device. TReader works in one of
 * two modes: over a readable QBuffer it reads the buffer's array in place from the current
 * position, and otherwise it fills its own buffer from the device. Its FlushBuffer, also run by
 * the destructor, moves a seekable device to just after the consumed bytes, so other code can go
 * on reading from there.
 */
#include "ValueStream.h"

#include "PollarisError.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Big raw blocks are read straight into their destination; a length taken from a stream that
// cannot tell its remaining size grows the destination in steps of at most this many bytes,
// so a damaged length never allocates more than the data really holds.
constexpr qint64 ReadGrowthStep = qint64(16) << 20;

// Blocks from this size on are shared with a QBuffer's array rather than copied.
constexpr qint64 SharedBlockSize = 16 * 1024;

// UTF-8 text as QString::fromUtf8 reads it. The texts of exams are ASCII and two-byte letters
// (Latin with marks, Cyrillic), which are decoded here in two plain passes; anything else (three
// and four bytes, or bytes that are no UTF-8) is left to Qt, so every text reads as it always did.
QString Utf8Text(const char* bytes, qsizetype size)
{
    // Each byte that is not a continuation byte (10xxxxxx) starts a character. For ASCII and
    // two-byte sequences that is exactly one UTF-16 unit, so the count sizes the result. For
    // example, "Aé" is 41 C3 A9: two starts, two units.
    const auto* in = reinterpret_cast<const quint8*>(bytes);
    const quint8* const end = in + size;
    qsizetype units = 0;
    for (qsizetype i = 0; i < size; ++i)
        units += (in[i] & 0xC0) != 0x80;
    QString text(units, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    while (in < end) {
        // Eight ASCII bytes at a time where they come in a row.
        quint64 eight;
        // The mask keeps the top bit of each of the eight bytes, and zero means all are ASCII.
        // memcpy avoids an unaligned load.
        if (end - in >= 8 && (std::memcpy(&eight, in, 8), (eight & 0x8080808080808080ull) == 0)) {
            for (int k = 0; k < 8; ++k)
                out[k] = in[k];
            in += 8;
            out += 8;
            continue;
        }
        // A lead byte in C2..DF followed by a continuation byte is a two-byte sequence. The
        // unsigned subtraction wraps anything below C2 to a large value, so one comparison checks
        // both ends, and C0 and C1 stay out. For example, C3 A9 gives (3 << 6) | 0x29 = 0xE9.
        const quint8 lead = *in;
        if (lead < 0x80) {
            *out++ = lead;
            ++in;
        } else if (quint8(lead - 0xC2) <= 0xDF - 0xC2 && end - in >= 2 && (in[1] & 0xC0) == 0x80) {
            *out++ = char16_t((lead & 0x1F) << 6 | (in[1] & 0x3F));
            in += 2;
        } else {
            // The partly filled text is dropped and the whole input is decoded again by Qt, whose
            // result may need a different number of units.
            return QString::fromUtf8(bytes, size);
        }
    }
    return text;
}

} // namespace

// Throws EReadError with the generic invalid-value text; TReader::InvalidValue forwards here.
void RaiseInvalidPropertyValue()
{
    throw EReadError(SInvalidPropertyValue);
}

// ---------------------------------------------------------------------------------------------
// TWriter

TWriter::TWriter(QIODevice* stream, int bufSize) : fStream(stream), fBuffer(qMax(bufSize, 16), '\0')
{
}

TWriter::~TWriter()
{
    try {
        FlushBuffer();
    } catch (const EWriteError&) {
        // A destructor cannot report; callers that need to know flush explicitly first.
    }
}

// fUsed is reset before the write, so a failing write is not repeated by a later flush such as the
// destructor's; the buffered bytes are lost then.
void TWriter::FlushBuffer()
{
    if (fUsed == 0)
        return;
    const qint64 count = fUsed;
    fUsed = 0;
    if (fStream->write(fBuffer.constData(), count) != count)
        throw EWriteError(SStreamWriteError);
}

// A block that fits joins the buffer. Otherwise the buffer is flushed first to keep byte order;
// then a block at least a buffer long goes to the device directly, and a shorter one starts the
// emptied buffer. With a 16-byte buffer holding 10 bytes: 4 bytes are copied in, 8 bytes flush the
// 10 and are buffered, and 20 bytes flush and are written at once.
void TWriter::Write(const void* buffer, qint64 count)
{
    if (count <= 0)
        return;
    if (fUsed + count <= fBuffer.size()) {
        std::memcpy(fBuffer.data() + fUsed, buffer, size_t(count));
        fUsed += count;
        return;
    }
    FlushBuffer();
    if (count >= fBuffer.size()) {
        if (fStream->write(static_cast<const char*>(buffer), count) != count)
            throw EWriteError(SStreamWriteError);
        return;
    }
    std::memcpy(fBuffer.data(), buffer, size_t(count));
    fUsed = count;
}

void TWriter::WriteByte(quint8 value)
{
    if (fUsed == fBuffer.size())
        FlushBuffer();
    fBuffer[fUsed++] = char(value);
}

// The least significant byte goes first on any host, so streams are the same on every platform.
template <typename T> void TWriter::WriteLE(T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    Write(bytes, sizeof(T));
}

void TWriter::WriteValue(TValueType tag)
{
    WriteByte(tag);
}

void TWriter::WriteBoolean(bool value)
{
    WriteByte(value ? vaTrue : vaFalse);
}

// Uses the narrowest tag that holds the value. For example, 100 takes vaInt8 and one byte, 1000
// takes vaInt16 and two, and 100000 takes vaInt32 and four.
void TWriter::WriteInteger(qint32 value)
{
    if (value >= -128 && value <= 127) {
        WriteByte(vaInt8);
        WriteByte(quint8(qint8(value)));
    } else if (value >= -32768 && value <= 32767) {
        WriteByte(vaInt16);
        WriteLE<qint16>(qint16(value));
    } else {
        WriteByte(vaInt32);
        WriteLE<qint32>(value);
    }
}

// Values within the 32-bit range use the 32-bit encodings, so only values beyond it produce
// vaInt64.
void TWriter::WriteInteger(qint64 value)
{
    if (value >= std::numeric_limits<qint32>::min() &&
        value <= std::numeric_limits<qint32>::max()) {
        WriteInteger(qint32(value));
        return;
    }
    WriteByte(vaInt64);
    WriteLE<qint64>(value);
}

void TWriter::WriteSingle(float value)
{
    WriteByte(vaSingle);
    WriteLE<float>(value);
}

void TWriter::WriteDouble(double value)
{
    WriteByte(vaDouble);
    WriteLE<double>(value);
}

void TWriter::WriteDate(TDateTime value)
{
    WriteByte(vaDate);
    WriteLE<double>(value);
}

// A character is written as a one-character string; ReadChar rejects any other length.
void TWriter::WriteChar(QChar value)
{
    WriteString(QString(value));
}

// UTF-8 is chosen when it is shorter than UTF-16's two bytes per unit. Pure ASCII then takes
// vaString (one-byte length, up to 255) or vaLString, and anything else takes vaUTF8String; all
// three lengths count bytes. Otherwise vaWString counts UTF-16 units. Examples: "abc" (3 < 6) is
// vaString, "Aé" (3 < 4) is vaUTF8String, a six-letter Cyrillic word (12 is not < 12) is
// vaWString, and "" (0 is not < 0) is vaWString with count 0.
void TWriter::WriteString(const QString& value)
{
    const qsizetype n = value.size();
    const QByteArray utf8 = value.toUtf8();
    const qsizetype u = utf8.size();
    if (u < 2 * n) {
        const bool ascii =
            std::none_of(utf8.cbegin(), utf8.cend(), [](char c) { return quint8(c) >= 0x80; });
        if (!ascii) {
            WriteByte(vaUTF8String);
            WriteLE<qint32>(qint32(u));
        } else if (u <= 255) {
            WriteByte(vaString);
            WriteByte(quint8(u));
        } else {
            WriteByte(vaLString);
            WriteLE<qint32>(qint32(u));
        }
        Write(utf8.constData(), u);
        return;
    }
    WriteByte(vaWString);
    WriteLE<qint32>(qint32(n));
    // On little-endian hosts the QString's units already have the stream's byte order and go out
    // in one block.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        Write(value.utf16(), 2 * n);
    } else {
        for (QChar c : value)
            WriteLE<quint16>(c.unicode());
    }
}

// ---------------------------------------------------------------------------------------------
// TReader

TReader::TReader(QIODevice* stream, int bufSize) : fStream(stream)
{
    // For a readable QBuffer the reader keeps its own reference to the array and works on it in
    // place. fStart is the buffer's position, fData points at it, fEnd is the byte count left, and
    // fPos counts from fStart. No own buffer is made in this mode.
    auto* memory = qobject_cast<QBuffer*>(stream);
    if (memory && memory->isReadable()) {
        fMemory = memory;
        fWhole = memory->data();
        fStart = qBound<qsizetype>(0, qsizetype(memory->pos()), fWhole.size());
        fData = fWhole.constData() + fStart;
        fEnd = fWhole.size() - fStart;
        return;
    }
    // Any other device is read through an own buffer of at least 16 bytes, and fPos and fEnd index
    // into it.
    fBuffer = QByteArray(qMax(bufSize, 16), '\0');
    fData = fBuffer.constData();
}

TReader::~TReader()
{
    // Gives the device position back where reading stopped.
    FlushBuffer();
}

void TReader::FlushBuffer()
{
    if (fMemory) {
        // The buffer stands just behind what was read; the reader goes on from there.
        fStart += fPos;
        fMemory->seek(fStart);
        fData = fWhole.constData() + fStart;
        fEnd = fWhole.size() - fStart;
        fPos = 0;
        return;
    }
    // Bytes read ahead but not consumed are returned by seeking back. A sequential device cannot
    // seek, so those bytes are lost to later readers.
    const qsizetype unread = fEnd - fPos;
    if (unread > 0 && !fStream->isSequential())
        fStream->seek(fStream->pos() - unread);
    fPos = fEnd = 0;
}

void TReader::ReadFailed()
{
    throw EReadError(SStreamReadError);
}

void TReader::InvalidValue()
{
    RaiseInvalidPropertyValue();
}

// Discards whatever is buffered, so it is called only after all buffered bytes were consumed. In
// memory mode there is nothing more to get.
bool TReader::Fill()
{
    if (fMemory)
        return false; // everything is at hand already
    fPos = fEnd = 0;
    const qint64 got = fStream->read(fBuffer.data(), fBuffer.size());
    if (got <= 0)
        return false;
    fEnd = got;
    return true;
}

quint8 TReader::ReadByte()
{
    if (fPos == fEnd && !Fill())
        ReadFailed();
    return quint8(fData[fPos++]);
}

// Does not consume the tag. Afterwards the byte at fPos is known to exist, which ReadInt64 and the
// others rely on when they skip it with ++fPos.
TValueType TReader::PeekValue()
{
    if (fPos == fEnd && !Fill())
        ReadFailed();
    return TValueType(quint8(fData[fPos]));
}

// Buffered bytes are taken first. In memory mode the array already holds everything, so any
// shortfall fails at once. Otherwise a rest of at least a buffer's length is read straight into
// the destination, looping over partial reads, and a shorter rest comes through refills. An
// exhausted device fails after part of the destination has been written.
void TReader::Read(void* buffer, qint64 count)
{
    if (count <= 0)
        return;
    char* out = static_cast<char*>(buffer);
    const qint64 buffered = qMin<qint64>(count, fEnd - fPos);
    std::memcpy(out, fData + fPos, size_t(buffered));
    fPos += buffered;
    out += buffered;
    count -= buffered;
    if (count == 0)
        return;
    if (fMemory)
        ReadFailed();
    if (count >= fBuffer.size()) {
        // Large blocks bypass the buffer.
        while (count > 0) {
            const qint64 got = fStream->read(out, count);
            if (got <= 0)
                ReadFailed();
            out += got;
            count -= got;
        }
        return;
    }
    while (count > 0) {
        if (!Fill())
            ReadFailed();
        const qint64 take = qMin<qint64>(count, fEnd - fPos);
        std::memcpy(out, fData + fPos, size_t(take));
        fPos += take;
        out += take;
        count -= take;
    }
}

// Tells whether count more bytes can still come. A sequential device cannot tell its size, so any
// count up to ReadGrowthStep passes, and larger ones only when already buffered. A seekable device
// adds its available bytes.
bool TReader::CanHold(qint64 count) const
{
    if (fMemory)
        return count <= fEnd - fPos;
    if (fStream->isSequential())
        return count <= fEnd - fPos || count <= ReadGrowthStep;
    return count <= (fEnd - fPos) + fStream->bytesAvailable();
}

// Returns a pointer into the buffered bytes and consumes them, or null for a negative count or one
// longer than what is buffered. The pointer is valid only until the buffer is refilled.
const char* TReader::TakeAtHand(qint64 count)
{
    if (count < 0 || count > fEnd - fPos)
        return nullptr;
    const char* at = fData + fPos;
    fPos += qsizetype(count);
    return at;
}

QByteArray TReader::ReadSharedBytes(qint64 count)
{
    // An array without a header of its own (QByteArray::fromRawData) is not shared.
    if (!fMemory || !fWhole.data_ptr().d_ptr() || count < SharedBlockSize || count > fEnd - fPos)
        return ReadBytes(count);
    // The copy holds a reference to the QBuffer's data block, and moving its pointer and size
    // makes it show only the requested part. The block stays alive while this part exists. fShared
    // totals the bytes handed out this way.
    QByteArray part = fWhole;
    QByteArray::DataPointer& d = part.data_ptr();
    d.ptr += fStart + fPos;
    d.size = qsizetype(count);
    fPos += qsizetype(count);
    fShared += count;
    return part;
}

// A count at hand is copied directly. Otherwise a negative count, one a seekable device cannot
// hold, or one near the qsizetype limit fails before anything is allocated, and in memory mode
// that covers any count beyond the array. For a sequential device the array grows ReadGrowthStep
// at a time. With a damaged length of 1 GiB and 100 bytes left, only 16 MiB is allocated before
// Read fails.
QByteArray TReader::ReadBytes(qint64 count)
{
    if (const char* at = TakeAtHand(count))
        return QByteArray(at, qsizetype(count));
    if (count < 0)
        ReadFailed();
    if (!fStream->isSequential() && !CanHold(count))
        ReadFailed();
    if (count > std::numeric_limits<qsizetype>::max() / 2)
        ReadFailed();
    QByteArray bytes;
    qint64 done = 0;
    while (done < count) {
        const qint64 step = fStream->isSequential() ? qMin(count - done, ReadGrowthStep) : count;
        bytes.resize(qsizetype(done + step));
        Read(bytes.data() + done, step);
        done += step;
    }
    return bytes;
}

TValueType TReader::ReadValue()
{
    return TValueType(ReadByte());
}

void TReader::CheckValue(TValueType tag)
{
    if (ReadValue() != tag)
        InvalidValue();
}

// Only peeks: the vaNull that ends a list is left for the caller to consume.
bool TReader::EndOfList()
{
    return PeekValue() == vaNull;
}

bool TReader::ReadBoolean()
{
    switch (ReadValue()) {
    case vaTrue:
        return true;
    case vaFalse:
        return false;
    default:
        InvalidValue();
    }
}

qint32 TReader::ReadInteger()
{
    // Only the three narrower integer tags are accepted, and vaInt64 throws here; any other tag
    // throws as well, so no value is returned for it.
    switch (ReadValue()) {
    case vaInt8:
        return qint8(ReadByte());
    case vaInt16:
        return ReadLE<qint16>();
    case vaInt32:
        return ReadLE<qint32>();
    default:
        InvalidValue();
    }
}

qint64 TReader::ReadInt64()
{
    if (PeekValue() == vaInt64) {
        // Consumes the tag that PeekValue left in place. Any other tag goes through ReadInteger,
        // which consumes it or throws.
        ++fPos;
        return ReadLE<qint64>();
    }
    return ReadInteger();
}

float TReader::ReadSingle()
{
    if (PeekValue() == vaSingle) {
        ++fPos;
        return ReadLE<float>();
    }
    // Integer tags are accepted and converted, so a whole number written by WriteInteger reads
    // back here; ReadDouble and ReadDate do the same.
    return float(ReadInt64());
}

double TReader::ReadDouble()
{
    if (PeekValue() == vaDouble) {
        ++fPos;
        return ReadLE<double>();
    }
    return double(ReadInt64());
}

TDateTime TReader::ReadDate()
{
    if (PeekValue() == vaDate) {
        ++fPos;
        return ReadLE<double>();
    }
    return TDateTime(ReadInt64());
}

QString TReader::ReadString()
{
    const TValueType tag = ReadValue();
    switch (tag) {
    case vaString:
    case vaLString: {
        // The length is an unsigned byte for vaString and a signed 32-bit value for vaLString; a
        // negative length fails in ReadBytes.
        const qint64 length = tag == vaString ? qint64(ReadByte()) : qint64(ReadLE<qint32>());
        // Single-byte text: the writers only produce ASCII here; other bytes read as Latin-1.
        if (const char* at = TakeAtHand(length))
            return QString::fromLatin1(at, qsizetype(length));
        return QString::fromLatin1(ReadBytes(length));
    }
    case vaUTF8String: {
        // The length counts UTF-8 bytes, not characters.
        const qint32 length = ReadLE<qint32>();
        if (const char* at = TakeAtHand(length))
            return Utf8Text(at, length);
        const QByteArray bytes = ReadBytes(length);
        return Utf8Text(bytes.constData(), bytes.size());
    }
    case vaWString: {
        // count is in UTF-16 units, so the payload is twice as many bytes.
        const qint32 count = ReadLE<qint32>();
        if (count < 0)
            ReadFailed();
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            if (const char* at = TakeAtHand(qint64(count) * 2)) {
                QString text(count, Qt::Uninitialized);
                std::memcpy(text.data(), at, size_t(count) * 2);
                return text;
            }
            // When the rest is not at hand but can still arrive, it is read straight into the
            // string's storage.
            if (CanHold(qint64(count) * 2)) {
                QString text(count, Qt::Uninitialized);
                Read(text.data(), qint64(count) * 2);
                return text;
            }
        }
        // Big-endian hosts, and lengths that CanHold rejects, go through ReadBytes, which bounds
        // the allocation; each unit is then built from its two little-endian bytes.
        const QByteArray bytes = ReadBytes(qint64(count) * 2);
        QString text(count, Qt::Uninitialized);
        for (qint32 i = 0; i < count; ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
        return text;
    }
    default:
        InvalidValue();
    }
}

// When the next value is a vaString with the same text, returns the same QString as the previous
// call, so a run of equal texts shares one string. Any other value is read normally and becomes
// the text compared next time.
QString TReader::ReadRepeatedString()
{
    // A single-byte text at hand is compared where it lies.
    if (fEnd - fPos >= 2 && quint8(fData[fPos]) == vaString) {
        const qsizetype length = quint8(fData[fPos + 1]);
        if (length <= fEnd - fPos - 2 &&
            QLatin1StringView(fData + fPos + 2, length) == QStringView(fRepeated)) {
            fPos += 2 + length;
            return fRepeated;
        }
    }
    fRepeated = ReadString();
    return fRepeated;
}

QChar TReader::ReadChar()
{
    const QString text = ReadString();
    // Exactly one UTF-16 unit is accepted, so a character outside the BMP, stored as two units, is
    // rejected.
    if (text.size() != 1)
        InvalidValue();
    return text.at(0);
}
