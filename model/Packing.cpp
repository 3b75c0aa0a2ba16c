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
