/*
 * Converts GUIDs, rectangles, matrices, colours and raw integers to and from fixed little-endian
 * byte blocks for TWriter and TReader, parses and prints GUID text, hashes GUIDs and trims text.
 * Each Write function has a Read counterpart that takes back exactly the bytes it wrote, so
 * records that use them must call the pairs in the same order. WriteTo and qHash both work from
 * the 16 bytes that ToBytes produces, so equal GUIDs hash alike.
 */
#include "ExamTypes.h"

#include "ValueStream.h"

#include <QHashFunctions>
#include <QUuid>
#include <QtEndian>

TGUID TGUID::NewGUID()
{
    // A GUID whose first stored byte is 0 would read as the end of a compact-answer list, so
    // such draws are thrown away; the byte stored first is the lowest byte of D1.
    for (;;) {
        const QUuid uuid = QUuid::createUuid();
        TGUID guid;
        guid.D1 = uuid.data1;
        guid.D2 = uuid.data2;
        guid.D3 = uuid.data3;
        // data4 holds eight bytes, the same as D4, and they are copied one by one with no byte
        // swapping.
        std::copy(std::begin(uuid.data4), std::end(uuid.data4), guid.D4.begin());
        if ((guid.D1 & 0xFF) != 0)
            return guid;
    }
}

TGUID TGUID::FromBytes(const char* bytes16)
{
    TGUID guid;
    // Layout: D1 at bytes 0–3, D2 at 4–5 and D3 at 6–7, each little-endian, then D4 as is at 8–15.
    // ToBytes writes the same layout.
    guid.D1 = qFromLittleEndian<quint32>(bytes16);
    guid.D2 = qFromLittleEndian<quint16>(bytes16 + 4);
    guid.D3 = qFromLittleEndian<quint16>(bytes16 + 6);
    for (int i = 0; i < 8; ++i)
        guid.D4[i] = quint8(bytes16[8 + i]);
    return guid;
}

void TGUID::ToBytes(char* bytes16) const
{
    qToLittleEndian(D1, bytes16);
    qToLittleEndian(D2, bytes16 + 4);
    qToLittleEndian(D3, bytes16 + 6);
    for (int i = 0; i < 8; ++i)
        bytes16[8 + i] = char(D4[i]);
}

QString TGUID::ToString() const
{
    // Each field is zero-padded to its width, so D1 = 0x1A prints as 0000001a. D4 is split into 2
    // and 6 bytes to form the last two groups of 8-4-4-4-12.
    return QString::asprintf("%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", D1, D2, D3, D4[0],
                             D4[1], D4[2], D4[3], D4[4], D4[5], D4[6], D4[7]);
}

bool TGUID::FromString(const QString& text, TGUID& guid)
{
    QString t = text.trimmed();
    // Braces are removed only when both are present; after that the text must be exactly 36
    // characters.
    if (t.startsWith(u'{') && t.endsWith(u'}'))
        t = t.mid(1, t.size() - 2);
    static const int dashes[] = {8, 13, 18, 23};
    if (t.size() != 36)
        return false;
    for (int i = 0; i < 36; ++i) {
        const bool dash = std::find(std::begin(dashes), std::end(dashes), i) != std::end(dashes);
        const QChar c = t.at(i);
        // Non-ASCII characters map to 0, which isxdigit rejects. Only ASCII hex digits pass, with
        // dashes required at 8, 13, 18 and 23, so QUuid parses text already known to be well
        // formed.
        if (dash ? c != u'-' : !std::isxdigit(c.unicode() < 128 ? int(c.unicode()) : 0))
            return false;
    }
    const QUuid uuid(t);
    guid.D1 = uuid.data1;
    guid.D2 = uuid.data2;
    guid.D3 = uuid.data3;
    std::copy(std::begin(uuid.data4), std::end(uuid.data4), guid.D4.begin());
    return true;
}

void TGUID::WriteTo(TWriter& writer) const
{
    char bytes[16];
    ToBytes(bytes);
    writer.Write(bytes, 16);
}

TGUID TGUID::ReadFrom(TReader& reader)
{
    char bytes[16];
    reader.Read(bytes, 16);
    return FromBytes(bytes);
}

size_t qHash(const TGUID& guid, size_t seed) noexcept
{
    char bytes[16];
    guid.ToBytes(bytes);
    return qHashBits(bytes, 16, seed);
}

void WriteRect(TWriter& writer, const TRectF& rect)
{
    char bytes[16];
    qToLittleEndian(rect.Left, bytes);
    qToLittleEndian(rect.Top, bytes + 4);
    qToLittleEndian(rect.Right, bytes + 8);
    qToLittleEndian(rect.Bottom, bytes + 12);
    writer.Write(bytes, 16);
}

TRectF ReadRect(TReader& reader)
{
    char bytes[16];
    reader.Read(bytes, 16);
    return {qFromLittleEndian<float>(bytes), qFromLittleEndian<float>(bytes + 4),
            qFromLittleEndian<float>(bytes + 8), qFromLittleEndian<float>(bytes + 12)};
}

void WriteMatrix(TWriter& writer, const TMatrix& m)
{
    // Row-major order m11..m33, four bytes each, 36 bytes in total; ReadMatrix takes them back in
    // the same order.
    const float values[9] = {m.m11, m.m12, m.m13, m.m21, m.m22, m.m23, m.m31, m.m32, m.m33};
    char bytes[36];
    for (int i = 0; i < 9; ++i)
        qToLittleEndian(values[i], bytes + 4 * i);
    writer.Write(bytes, 36);
}

TMatrix ReadMatrix(TReader& reader)
{
    char bytes[36];
    reader.Read(bytes, 36);
    float v[9];
    for (int i = 0; i < 9; ++i)
        v[i] = qFromLittleEndian<float>(bytes + 4 * i);
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
}

void WriteColor(TWriter& writer, TAlphaColor color)
{
    char bytes[4];
    qToLittleEndian(color, bytes);
    writer.Write(bytes, 4);
}

TAlphaColor ReadColor(TReader& reader)
{
    return reader.ReadLE<quint32>();
}

void WriteByteValue(TWriter& writer, quint8 value)
{
    writer.Write(&value, 1);
}

quint8 ReadByteValue(TReader& reader)
{
    return reader.ReadLE<quint8>();
}

void WriteInt32Raw(TWriter& writer, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    writer.Write(bytes, 4);
}

qint32 ReadInt32Raw(TReader& reader)
{
    return reader.ReadLE<qint32>();
}

QString TrimText(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Compares UTF-16 code units, so space, tab, newline and every other unit at or below U+0020
    // is trimmed from both ends; text made only of such units gives an empty string.
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}
