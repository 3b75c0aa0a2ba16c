#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <memory>

// The packed form of every persistent structure: one zlib stream (RFC 1950), compressed at
// level 1, nothing before or after it. The format is fixed; the codec behind it is not.

// Compresses data at level 1 into one complete zlib stream.
QByteArray ZDeflate(const char* data, qsizetype size);
inline QByteArray ZDeflate(const QByteArray& data)
{
    return ZDeflate(data.constData(), data.size());
}

// Inflates one whole zlib stream; bytes behind its end are ignored. Damaged or truncated input
// raises EZDecompressionError with zlib's message.
QByteArray ZInflate(const QByteArray& packed);
// The same, stopping at limit inflated bytes: a stream that would inflate to more raises
// EZDecompressionError before more than limit bytes are held, so a small damaged or hostile
// stream cannot take the machine's memory.
QByteArray ZInflate(const QByteArray& packed, qsizetype limit);

// Inflates one whole zlib stream at once with the fastest codec, into an array no larger than
// its plain bytes, when the stream is sound and inflates to at most 32 times its packed size
// (a structure's packed form does not say how large it is). Answers false otherwise, leaving
// the stream to ZInflate or TZInflateDevice, which tell what is wrong with it in zlib's words.
bool ZInflateWhole(const QByteArray& packed, QByteArray& plain);

// Inflates one packed structure after another into one buffer it keeps, with the fastest
// codec for whole buffers: for many small streams, such as answer records.
class TZInflater
{
public:
    TZInflater();
    ~TZInflater();
    TZInflater(const TZInflater&) = delete;
    TZInflater& operator=(const TZInflater&) = delete;

    // As ZInflate(packed, limit) does, with the same errors; the bytes stay valid until the
    // next call.
    QByteArrayView Inflate(const QByteArray& packed, qsizetype limit);

private:
    struct libdeflate_decompressor* fDecompressor;
    QByteArray fBuffer;
};

// A read-only, sequential device that inflates a packed byte array while it is read, so a
// reader can take a structure straight out of the packed bytes without an inflated copy.
// Damaged input makes read() fail; Finish() then raises the decompressor's error. Finish() also
// reads to the end of the zlib stream and checks its trailer.
class TZInflateDevice : public QIODevice
{
public:
    explicit TZInflateDevice(const QByteArray& packed);
    ~TZInflateDevice() override;

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override;

    // Raises EZDecompressionError if the stream was damaged, ended early or has trailing
    // garbage inside the zlib stream; otherwise returns quietly.
    void Finish();
    // When the device failed, raises the decompressor's error; otherwise does nothing.
    void RaiseIfFailed() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct State;
    std::unique_ptr<State> d;
};
