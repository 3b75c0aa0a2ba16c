#include "Packing.h"

#include "PollarisError.h"
#include "ZlibCodec.h"

#include <QBuffer>

QByteArray PackStructure(const std::function<void(QIODevice&)>& write, qsizetype expectedSize)
{
    QByteArray plain;
    plain.reserve(expectedSize);
    {
        QBuffer buffer(&plain);
        buffer.open(QIODevice::WriteOnly);
        write(buffer);
    }
    return ZDeflate(plain);
}

void UnpackStructure(const QByteArray& packed, const std::function<void(QIODevice&)>& read)
{
    // A sound stream is inflated at once and read in place; anything else is inflated while it
    // is read, so its errors are the decompressor's or the reader's as they come.
    QByteArray plain;
    if (ZInflateWhole(packed, plain)) {
        QBuffer buffer(&plain);
        buffer.open(QIODevice::ReadOnly);
        read(buffer);
        return;
    }
    TZInflateDevice device(packed);
    try {
        read(device);
    } catch (const EReadError&) {
        // Bytes that stopped because the zlib stream is damaged are the decompressor's failure.
        device.RaiseIfFailed();
        throw;
    }
    device.Finish();
}

QByteArray ReadWholeDevice(QIODevice& input)
{
    if (auto* buffer = qobject_cast<QBuffer*>(&input))
        return buffer->data();
    if (!input.isSequential())
        input.seek(0);
    return input.readAll();
}
