/*
 * Implements the typed value of the parameter vault: one kind tag plus a field per kind, where
 * getters and setters act only on the field matching the tag. WriteToStream emits the untagged
 * kind byte and then the value through the tagged writer. ReadFromStream consumes the same layout,
 * clearing every field before it takes the new kind. A stream parameter keeps an owned, open
 * memory stream at all times: the constructor, SetStreamParam and ReadFromStream each install an
 * empty one when no bytes are given.
 */
#include "QVCryptorParam.h"

#include <QtEndian>

// Sets the data before opening with ReadWrite and no Truncate flag, so the given bytes stay and
// the position starts at 0; an empty argument gives an empty stream.
std::unique_ptr<QBuffer> NewMemoryStream(const QByteArray& bytes)
{
    auto stream = std::make_unique<QBuffer>();
    stream->setData(bytes);
    stream->open(QIODevice::ReadWrite);
    return stream;
}

TQVCryptorParam::TQVCryptorParam(TQVCryptorParamType paramType) : fParamType(paramType)
{
    // Gives a stream parameter its empty stream from the start, so StreamParam of a stream kind is
    // not null.
    if (fParamType == cptStream)
        fStreamParam = NewMemoryStream();
}

// clang-format off
bool TQVCryptorParam::BoolParam() const { return fParamType == cptBool ? fBoolParam : false; }
qint8 TQVCryptorParam::Int8Param() const { return fParamType == cptInt8 ? fInt8Param : 0; }
quint8 TQVCryptorParam::UInt8Param() const { return fParamType == cptUInt8 ? fUInt8Param : 0; }
qint16 TQVCryptorParam::Int16Param() const { return fParamType == cptInt16 ? fInt16Param : 0; }
quint16 TQVCryptorParam::UInt16Param() const { return fParamType == cptUInt16 ? fUInt16Param : 0; }
qint32 TQVCryptorParam::Int32Param() const { return fParamType == cptInt32 ? fInt32Param : 0; }
quint32 TQVCryptorParam::UInt32Param() const { return fParamType == cptUInt32 ? fUInt32Param : 0; }
qint64 TQVCryptorParam::Int64Param() const { return fParamType == cptInt64 ? fInt64Param : 0; }
quint64 TQVCryptorParam::UInt64Param() const { return fParamType == cptUInt64 ? fUInt64Param : 0; }
float TQVCryptorParam::SingleParam() const { return fParamType == cptSingle ? fSingleParam : 0; }
double TQVCryptorParam::DoubleParam() const { return fParamType == cptDouble ? fDoubleParam : 0; }
TDateTime TQVCryptorParam::DateTimeParam() const { return fParamType == cptDateTime ? fDateTimeParam : 0; }
QChar TQVCryptorParam::CharParam() const { return fParamType == cptChar ? fCharParam : QChar(); }
QString TQVCryptorParam::StringParam() const { return fParamType == cptString ? fStringParam : QString(); }
QBuffer* TQVCryptorParam::StreamParam() const { return fParamType == cptStream ? fStreamParam.get() : nullptr; }

void TQVCryptorParam::SetBoolParam(bool value) { if (fParamType == cptBool) fBoolParam = value; }
void TQVCryptorParam::SetInt8Param(qint8 value) { if (fParamType == cptInt8) fInt8Param = value; }
void TQVCryptorParam::SetUInt8Param(quint8 value) { if (fParamType == cptUInt8) fUInt8Param = value; }
void TQVCryptorParam::SetInt16Param(qint16 value) { if (fParamType == cptInt16) fInt16Param = value; }
void TQVCryptorParam::SetUInt16Param(quint16 value) { if (fParamType == cptUInt16) fUInt16Param = value; }
void TQVCryptorParam::SetInt32Param(qint32 value) { if (fParamType == cptInt32) fInt32Param = value; }
void TQVCryptorParam::SetUInt32Param(quint32 value) { if (fParamType == cptUInt32) fUInt32Param = value; }
void TQVCryptorParam::SetInt64Param(qint64 value) { if (fParamType == cptInt64) fInt64Param = value; }
void TQVCryptorParam::SetUInt64Param(quint64 value) { if (fParamType == cptUInt64) fUInt64Param = value; }
void TQVCryptorParam::SetSingleParam(float value) { if (fParamType == cptSingle) fSingleParam = value; }
void TQVCryptorParam::SetDoubleParam(double value) { if (fParamType == cptDouble) fDoubleParam = value; }
void TQVCryptorParam::SetDateTimeParam(TDateTime value) { if (fParamType == cptDateTime) fDateTimeParam = value; }
void TQVCryptorParam::SetCharParam(QChar value) { if (fParamType == cptChar) fCharParam = value; }
void TQVCryptorParam::SetStringParam(const QString& value) { if (fParamType == cptString) fStringParam = value; }
// clang-format on

void TQVCryptorParam::SetStreamParam(std::unique_ptr<QBuffer> value)
{
    if (fParamType != cptStream)
        return;
    // A null value installs a fresh empty stream instead, so a stream kind's stream stays
    // non-null; the previous stream is destroyed on assignment.
    fStreamParam = value ? std::move(value) : NewMemoryStream();
}

void TQVCryptorParam::WriteToStream(TWriter& writer) const
{
    // The kind goes out as one raw byte with no value tag, which ReadFromStream takes back with
    // ReadLE<quint8>.
    const quint8 kind = fParamType;
    writer.Write(&kind, 1);
    switch (fParamType) {
    case cptBool:
        writer.WriteBoolean(fBoolParam);
        break;
    case cptInt8:
        // The four small integer kinds widen to qint32 for WriteInteger; for example UInt8 255
        // goes out as the integer 255, and ReadFromStream casts it back to quint8.
        writer.WriteInteger(qint32(fInt8Param));
        break;
    case cptUInt8:
        writer.WriteInteger(qint32(fUInt8Param));
        break;
    case cptInt16:
        writer.WriteInteger(qint32(fInt16Param));
        break;
    case cptUInt16:
        writer.WriteInteger(qint32(fUInt16Param));
        break;
    case cptInt32:
        writer.WriteInteger(fInt32Param);
        break;
    case cptUInt32:
        // Zero-extended to 64 bits, so numbers from 2^31 up take the 8-byte form.
        writer.WriteInteger(qint64(fUInt32Param));
        break;
    case cptInt64:
        writer.WriteInteger(fInt64Param);
        break;
    case cptUInt64:
        // The bits are reinterpreted as signed: 2^64-1 goes out as -1, and the read side's quint64
        // cast restores 2^64-1.
        writer.WriteInteger(qint64(fUInt64Param));
        break;
    case cptSingle:
        writer.WriteSingle(fSingleParam);
        break;
    case cptDouble:
        writer.WriteDouble(fDoubleParam);
        break;
    case cptDateTime:
        writer.WriteDate(fDateTimeParam);
        break;
    case cptChar:
        writer.WriteChar(fCharParam);
        break;
    case cptString:
        writer.WriteString(fStringParam);
        break;
    case cptStream: {
        // data() is the whole buffer whatever the stream's current position, so reading or seeking
        // in StreamParam does not change what is saved.
        const QByteArray& bytes = fStreamParam->data();
        char count[8];
        // The byte count travels as 8 little-endian bytes inside the list markers: 5 bytes of data
        // give 05 00 00 00 00 00 00 00, then the 5 bytes.
        qToLittleEndian<qint64>(bytes.size(), count);
        writer.WriteListBegin();
        writer.Write(count, sizeof count);
        writer.Write(bytes.constData(), bytes.size());
        writer.WriteListEnd();
        break;
    }
    case cptNone:
    default:
        break;
    }
}

// Clears every field, the stream included, so that after a read only the new kind's field carries
// data.
void TQVCryptorParam::Reset()
{
    fBoolParam = false;
    fInt8Param = 0;
    fUInt8Param = 0;
    fInt16Param = 0;
    fUInt16Param = 0;
    fInt32Param = 0;
    fUInt32Param = 0;
    fInt64Param = 0;
    fUInt64Param = 0;
    fSingleParam = 0;
    fDoubleParam = 0;
    fDateTimeParam = 0;
    fCharParam = QChar();
    fStringParam.clear();
    fStreamParam.reset();
}

void TQVCryptorParam::ReadFromStream(TReader& reader)
{
    // The kind is read before Reset, so nothing is cleared until a kind byte has been taken from
    // the reader.
    const auto kind = TQVCryptorParamType(reader.ReadLE<quint8>());
    Reset();
    // A kind byte above cptStream is stored as it is and falls to the default case, so no value is
    // read for it.
    fParamType = kind;
    // A stream parameter owns a stream at all times, also when reading its bytes fails below.
    if (fParamType == cptStream)
        fStreamParam = NewMemoryStream();
    switch (fParamType) {
    case cptBool:
        fBoolParam = reader.ReadBoolean();
        break;
    case cptInt8:
        // The whole integer is read and then truncated to the field's width; an out-of-range 300
        // for an Int8 kind becomes 44.
        fInt8Param = qint8(reader.ReadInteger());
        break;
    case cptUInt8:
        fUInt8Param = quint8(reader.ReadInteger());
        break;
    case cptInt16:
        fInt16Param = qint16(reader.ReadInteger());
        break;
    case cptUInt16:
        fUInt16Param = quint16(reader.ReadInteger());
        break;
    case cptInt32:
        fInt32Param = reader.ReadInteger();
        break;
    case cptUInt32:
        // Matches the 64-bit write of cptUInt32; the cast keeps the low 32 bits.
        fUInt32Param = quint32(reader.ReadInt64());
        break;
    case cptInt64:
        fInt64Param = reader.ReadInt64();
        break;
    case cptUInt64:
        fUInt64Param = quint64(reader.ReadInt64());
        break;
    case cptSingle:
        fSingleParam = reader.ReadSingle();
        break;
    case cptDouble:
        fDoubleParam = reader.ReadDouble();
        break;
    case cptDateTime:
        fDateTimeParam = reader.ReadDate();
        break;
    case cptChar:
        fCharParam = reader.ReadChar();
        break;
    case cptString:
        fStringParam = reader.ReadString();
        break;
    case cptStream: {
        // Reads the list marker, the 8-byte little-endian count, the bytes and the end marker,
        // mirroring the write side; if any of these reads raises, the parameter keeps the empty
        // stream installed above.
        reader.CheckValue(vaList);
        const qint64 count = reader.ReadLE<qint64>();
        const QByteArray bytes = reader.ReadBytes(count);
        reader.CheckValue(vaNull);
        // The new stream holds exactly the bytes read and starts at position 0.
        fStreamParam = NewMemoryStream(bytes);
        break;
    }
    case cptNone:
    default:
        break;
    }
}
