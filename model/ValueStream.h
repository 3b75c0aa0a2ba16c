#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <QtGlobal>
#include <cstring>

class QIODevice;

// Tags of the tagged value stream, one byte each.
enum TValueType : quint8
{
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
    vaDouble = 21,
};

using TDateTime = double;

// The writer's and reader's buffer sizes: the vault uses the first, exam projects and compact
// answers the second. The size never changes the bytes produced.
constexpr int VaultStreamBufferSize = 4096;
constexpr int ExamStreamBufferSize = 4132;

// Writes values to a device from its current position. Bytes reach the device when the buffer
// fills, on FlushBuffer and on destruction; a failing device raises "Stream write error".
class TWriter
{
public:
    TWriter(QIODevice* stream, int bufSize);
    ~TWriter();
    TWriter(const TWriter&) = delete;
    TWriter& operator=(const TWriter&) = delete;

    void Write(const void* buffer, qint64 count);
    void WriteValue(TValueType tag);
    void WriteBoolean(bool value);
    void WriteInteger(qint32 value);
    void WriteInteger(qint64 value);
    void WriteSingle(float value);
    void WriteDouble(double value);
    void WriteDate(TDateTime value);
    void WriteChar(QChar value);
    void WriteString(const QString& value);
    void FlushBuffer();

    void WriteListBegin() { WriteValue(vaList); }
    void WriteListEnd() { WriteValue(vaNull); }

private:
    void WriteByte(quint8 value);
    template <typename T> void WriteLE(T value);

    QIODevice* fStream;
    QByteArray fBuffer;
    qsizetype fUsed = 0;
};

// Reads values from a device from its current position, reading ahead into its buffer.
// FlushBuffer and destruction put the device back just behind the last byte consumed.
// Too few bytes raise "Stream read error"; an unexpected tag "Invalid property value".
// A QBuffer is read in place: no copy into the reader's buffer, texts decoded straight from its
// bytes, and ReadSharedBytes hands out parts of its array without copying them.
class TReader
{
public:
    TReader(QIODevice* stream, int bufSize);
    ~TReader();
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;

    void Read(void* buffer, qint64 count);
    TValueType ReadValue();
    void CheckValue(TValueType tag);
    bool EndOfList();
    bool ReadBoolean();
    qint32 ReadInteger();
    qint64 ReadInt64();
    float ReadSingle();
    double ReadDouble();
    TDateTime ReadDate();
    QString ReadString();
    // The same, for a short text that comes back in record after record (a font's family):
    // equal to the one read before, it is that text again, not a new copy.
    QString ReadRepeatedString();
    QChar ReadChar();
    void FlushBuffer();

    // Reads exactly count raw bytes into a new array; count is checked against what the device
    // can still deliver before anything is allocated.
    QByteArray ReadBytes(qint64 count);
    // The same; from a QBuffer, large blocks share the buffer's array instead of copying it
    // (the array stays alive while any of them does).
    QByteArray ReadSharedBytes(qint64 count);
    // How many bytes ReadSharedBytes handed out without copying them.
    qint64 SharedBytes() const { return fShared; }
    template <typename T> T ReadLE()
    {
        char bytes[sizeof(T)];
        if (fEnd - fPos >= qsizetype(sizeof(T))) {
            std::memcpy(bytes, fData + fPos, sizeof(T));
            fPos += qsizetype(sizeof(T));
        } else {
            Read(bytes, sizeof(T));
        }
        return qFromLittleEndian<T>(bytes);
    }

private:
    quint8 ReadByte();
    TValueType PeekValue();
    bool Fill();
    // Whether count bytes may be allocated at once: a random-access device must still hold
    // them; a sequential one is trusted only for a modest block.
    bool CanHold(qint64 count) const;
    [[noreturn]] static void ReadFailed();
    [[noreturn]] static void InvalidValue();

    // The bytes of the next count bytes when they are all at hand, else null.
    const char* TakeAtHand(qint64 count);

    QIODevice* fStream;
    // Reading from a device: fBuffer holds what was read ahead, fData points to it. Reading a
    // QBuffer in place: fWhole shares its array, fData points to its byte at the reader's start
    // (fStart) and fEnd is the array's end.
    QByteArray fBuffer;
    QByteArray fWhole;
    class QBuffer* fMemory = nullptr;
    const char* fData = nullptr;
    qsizetype fStart = 0;
    qsizetype fPos = 0;
    qsizetype fEnd = 0;
    qint64 fShared = 0;
    QString fRepeated;
};

[[noreturn]] void RaiseInvalidPropertyValue();
