#pragma once

#include <QtGlobal>

class TFtpClient;

enum TWorkMode : quint8
{
    wmRead,
    wmWrite
};

// Receives the progress of a file-store transfer: one begin, any number of work reports, one
// end, also when the transfer fails. The sender is the running FTP session: a receiver may ask
// it for a file's size or abort the transfer. Handlers run inside the transfer, on its thread.
class ICloudProgress
{
public:
    virtual ~ICloudProgress() = default;
    virtual void WorkBegin(TFtpClient& sender, TWorkMode mode, qint64 workCountMax) = 0;
    virtual void Work(TFtpClient& sender, TWorkMode mode, qint64 workCount) = 0;
    virtual void WorkEnd(TFtpClient& sender, TWorkMode mode) = 0;
};
