#include "SamplePng.h"

#include "ZlibCodec.h"

#include <QtEndian>

namespace {

quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFU;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
    return crc ^ 0xFFFFFFFFU;
}

QByteArray BigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Length, type, data and the CRC of type and data.
QByteArray Chunk(const char* type, const QByteArray& data)
{
    const QByteArray typed = QByteArray(type) + data;
    return BigEndian32(quint32(data.size())) + typed + BigEndian32(Crc32(typed));
}

} // namespace

QByteArray MakeStripesPng(int width, int height, const QList<quint32>& colors)
{
    QByteArray header = BigEndian32(quint32(width)) + BigEndian32(quint32(height));
    header +=
        QByteArray("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace
    QByteArray pixels;
    pixels.reserve(qsizetype(height) * (1 + 3 * width));
    for (int y = 0; y < height; ++y) {
        const quint32 color = colors.at(qsizetype(y) * colors.size() / height);
        pixels += '\0'; // filter type None
        for (int x = 0; x < width; ++x) {
            pixels += char(color >> 16);
            pixels += char(color >> 8);
            pixels += char(color);
        }
    }
    // The image data of a PNG is one zlib stream, the same container the packed projects use.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) +
           Chunk("IDAT", ZDeflate(pixels)) + Chunk("IEND", {});
}
