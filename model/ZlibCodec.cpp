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

// ---------------------------------------------------------------------------------------------

struct TZInflateDevice::State
{
    QByteArray packed;
    z_stream stream{};
    bool ended = false;
    int error = Z_OK;
    QString message;
};

TZInflateDevice::TZInflateDevice(const QByteArray& packed) : d(std::make_unique<State>())
{
    d->packed = packed;
    d->stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(d->packed.constData()));
    d->stream.avail_in = uInt(d->packed.size());
    const int rc = inflateInit(&d->stream);
    if (rc != Z_OK) {
        d->error = rc;
        d->message = ZlibMessage(rc, d->stream);
    }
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
        done += chunk - d->stream.avail_out;
        if (rc == Z_STREAM_END) {
            d->ended = true;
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
