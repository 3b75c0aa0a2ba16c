#include "ZlibCodec.h"

#include "PollarisError.h"

#include <libdeflate.h>
#include <limits>
#include <zlib.h>

namespace {

QString ZlibMessage(int code, const z_stream& stream)
{
    if (stream.msg)
        return QString::fromLatin1(stream.msg);
    return QString::fromLatin1(zError(code));
}

} // namespace

QByteArray ZDeflate(const char* data, qsizetype size)
{
    // libdeflate's level 1 is both faster and denser than zlib's on our projects (see bench/);
    // it writes the same zlib container, header 78 01 included.
    struct Compressor
    {
        libdeflate_compressor* c = libdeflate_alloc_compressor(1);
        ~Compressor() { libdeflate_free_compressor(c); }
    } compressor;
    if (!compressor.c)
        throw std::bad_alloc();
    QByteArray packed(qsizetype(libdeflate_zlib_compress_bound(compressor.c, size_t(size))),
                      Qt::Uninitialized);
    const size_t written =
        libdeflate_zlib_compress(compressor.c, data, size_t(size), packed.data(), packed.size());
    packed.truncate(qsizetype(written));
    return packed;
}

QByteArray ZInflate(const QByteArray& packed)
{
    return ZInflate(packed, std::numeric_limits<qsizetype>::max() / 4);
}

QByteArray ZInflate(const QByteArray& packed, qsizetype limit)
{
    TZInflateDevice device(packed);
    QByteArray out;
    qsizetype used = 0;
    // One byte beyond the limit is asked for, to tell "exactly limit" from "more".
    const qsizetype ceiling = limit + 1;
    qsizetype capacity = qMin(ceiling, qMax<qsizetype>(4096, packed.size() * 4));
    for (;;) {
        out.resize(capacity);
        const qint64 got = device.read(out.data() + used, capacity - used);
        if (got <= 0)
            break;
        used += got;
        if (used > limit)
            throw EZDecompressionError(
                QStringLiteral("The packed data inflate to more than %1 bytes").arg(limit));
        if (used == capacity)
            capacity = qMin(ceiling, capacity * 2);
    }
    out.truncate(used);
    device.Finish();
    return out;
}

bool ZInflateWhole(const QByteArray& packed, QByteArray& plain)
{
    struct Decompressor
    {
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        ~Decompressor() { libdeflate_free_decompressor(d); }
    } decompressor;
    if (!decompressor.d)
        throw std::bad_alloc();
    // The first room fits media, which do not pack at all; the second a structure of text,
    // which level 1 packs to a fifth or so; the last the rare structure that packs better. Only
    // what the plain bytes reach is touched, and a tight first room lets the allocator reuse
    // memory it has, where a larger block would come fresh from the system.
    constexpr qsizetype Slack = 64 * 1024;
    if (packed.size() > std::numeric_limits<qsizetype>::max() / 64)
        return false;
    const qsizetype p = packed.size();
    for (const qsizetype room : {p + p / 4 + Slack, 8 * p + Slack, 32 * p + Slack}) {
        plain = QByteArray(room, Qt::Uninitialized); // exactly this much: resize would grow it
        size_t in = 0, out = 0;
        const libdeflate_result result =
            libdeflate_zlib_decompress_ex(decompressor.d, packed.constData(), size_t(p),
                                          plain.data(), size_t(plain.size()), &in, &out);
        if (result == LIBDEFLATE_SUCCESS) {
            // The room not reached stays reserved, never touched: giving it back would move
            // the next load's block out of the allocator's reach, onto fresh pages.
            plain.truncate(qsizetype(out));
            return true;
        }
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE)
            break;
    }
    plain.clear();
    plain.squeeze();
    return false;
}

// ---------------------------------------------------------------------------------------------

TZInflater::TZInflater() : fDecompressor(libdeflate_alloc_decompressor())
{
    if (!fDecompressor)
        throw std::bad_alloc();
}

TZInflater::~TZInflater()
{
    libdeflate_free_decompressor(fDecompressor);
}

QByteArrayView TZInflater::Inflate(const QByteArray& packed, qsizetype limit)
{
    // The packed form does not say how large the plain one is: the buffer grows until it
    // holds it, up to one byte beyond the limit, which tells "exactly limit" from "more".
    const qsizetype ceiling = limit + 1;
    if (fBuffer.isEmpty())
        fBuffer.resize(qMin(ceiling, qMax<qsizetype>(64 * 1024, packed.size() * 4)));
    for (;;) {
        size_t in = 0, out = 0;
        const libdeflate_result result =
            libdeflate_zlib_decompress_ex(fDecompressor, packed.constData(), size_t(packed.size()),
                                          fBuffer.data(), size_t(fBuffer.size()), &in, &out);
        if (result == LIBDEFLATE_SUCCESS && qsizetype(out) <= limit)
            return QByteArrayView(fBuffer.constData(), qsizetype(out));
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE || fBuffer.size() >= ceiling)
            break;
        fBuffer.resize(qMin(ceiling, fBuffer.size() * 2));
    }
    // Damaged or too large: zlib's reading gives the error, in its own words.
    fBuffer = ZInflate(packed, limit);
    return QByteArrayView(fBuffer);
}

// ---------------------------------------------------------------------------------------------

// zlib inflates the raw deflate data between the stream's 2-byte header and its 4-byte
// Adler-32 trailer; the header and the trailer are checked here, with zlib's own messages, and
// the checksum is libdeflate's, which is several times faster than zlib's on large projects.
struct TZInflateDevice::State
{
    QByteArray packed;
    z_stream stream{};
    quint32 adler = 1;
    bool ended = false;
    int error = Z_OK;
    QString message;

    void Fail(int code, const char* text)
    {
        error = code;
        message = QString::fromLatin1(text);
    }
    // Checks the header, in zlib's order, and starts the raw inflate behind it.
    void Begin()
    {
        const auto* bytes = reinterpret_cast<const quint8*>(packed.constData());
        if (packed.size() < 2)
            return Fail(Z_BUF_ERROR, zError(Z_BUF_ERROR));
        if ((bytes[0] << 8 | bytes[1]) % 31 != 0)
            return Fail(Z_DATA_ERROR, "incorrect header check");
        if ((bytes[0] & 0x0f) != Z_DEFLATED)
            return Fail(Z_DATA_ERROR, "unknown compression method");
        const int windowBits = (bytes[0] >> 4) + 8;
        if (windowBits > 15)
            return Fail(Z_DATA_ERROR, "invalid window size");
        if (bytes[1] & 0x20) // a preset dictionary: none of ours has one
            return Fail(Z_NEED_DICT, zError(Z_NEED_DICT));
        stream.next_in = const_cast<Bytef*>(bytes + 2);
        stream.avail_in = uInt(packed.size() - 2);
        const int rc = inflateInit2(&stream, -windowBits);
        if (rc != Z_OK) {
            error = rc;
            message = ZlibMessage(rc, stream);
        }
    }
    // Checks the trailer behind the raw data's end.
    void CheckTrailer()
    {
        if (stream.avail_in < 4)
            return Fail(Z_BUF_ERROR, zError(Z_BUF_ERROR));
        const quint32 stored = quint32(stream.next_in[0]) << 24 | quint32(stream.next_in[1]) << 16 |
                               quint32(stream.next_in[2]) << 8 | quint32(stream.next_in[3]);
        if (stored != adler)
            return Fail(Z_DATA_ERROR, "incorrect data check");
        ended = true;
    }
};

TZInflateDevice::TZInflateDevice(const QByteArray& packed) : d(std::make_unique<State>())
{
    d->packed = packed;
    d->Begin();
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

TZInflateDevice::~TZInflateDevice()
{
    inflateEnd(&d->stream);
}

qint64 TZInflateDevice::bytesAvailable() const
{
    return 0;
}

bool TZInflateDevice::atEnd() const
{
    return d->ended || d->error != Z_OK;
}

qint64 TZInflateDevice::readData(char* data, qint64 maxSize)
{
    if (d->ended || d->error != Z_OK || maxSize <= 0)
        return d->error != Z_OK ? -1 : 0;
    qint64 done = 0;
    while (done < maxSize) {
        const uInt chunk = uInt(qMin<qint64>(maxSize - done, 1 << 30));
        d->stream.next_out = reinterpret_cast<Bytef*>(data + done);
        d->stream.avail_out = chunk;
        const int rc = inflate(&d->stream, Z_NO_FLUSH);
        const uInt produced = chunk - d->stream.avail_out;
        d->adler = quint32(libdeflate_adler32(d->adler, data + done, produced));
        done += produced;
        if (rc == Z_STREAM_END) {
            d->CheckTrailer();
            break;
        }
        if (rc == Z_BUF_ERROR && d->stream.avail_in == 0) {
            d->error = Z_BUF_ERROR;
            d->message = QString::fromLatin1(zError(Z_BUF_ERROR));
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            d->error = rc;
            d->message = ZlibMessage(rc, d->stream);
            break;
        }
    }
    if (done == 0 && d->error != Z_OK)
        return -1;
    return done;
}

void TZInflateDevice::RaiseIfFailed() const
{
    if (d->error != Z_OK)
        throw EZDecompressionError(d->message);
}

void TZInflateDevice::Finish()
{
    char sink[4096];
    while (!d->ended && d->error == Z_OK) {
        if (readData(sink, sizeof sink) <= 0)
            break;
    }
    RaiseIfFailed();
}
