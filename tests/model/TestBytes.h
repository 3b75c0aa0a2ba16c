#pragma once

#include <QBuffer>
#include <QByteArray>
#include <functional>

class TWriter;

// "02 7f 03 80 00" -> bytes.
inline QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

inline QByteArray ToHex(const QByteArray& bytes)
{
    return bytes.toHex(' ');
}

// The bytes a writer produces, written from offset 0 of a memory device.
QByteArray WrittenBytes(const std::function<void(TWriter&)>& write);

// A device that takes at most a given number of bytes, then refuses: for write failures.
class TLimitedDevice : public QIODevice
{
public:
    explicit TLimitedDevice(qint64 limit) : fLimit(limit) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        const qint64 take = qMin(size, fLimit - fTaken);
        if (take <= 0)
            return -1;
        fTaken += take;
        return take;
    }

private:
    qint64 fLimit;
    qint64 fTaken = 0;
};
