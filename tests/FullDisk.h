#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

// A folder where writes fail for want of space, as on a full disk. Where the test may mount
// (root with the right to), it is a small tmpfs filled up to its last few kilobytes; elsewhere a
// file-size limit (RLIMIT_FSIZE) makes every write past Room bytes of a file fail, for as long
// as the object lives. Old files are written through WriteOld before the disk is full.
class TFullDisk
{
public:
    static constexpr qint64 Room = 4096;

    TFullDisk()
    {
        const QByteArray path = QFile::encodeName(fDir.path());
        fMounted =
            ::mount("tmpfs", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") == 0;
        if (!fMounted) {
            std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
            ::getrlimit(RLIMIT_FSIZE, &fOld);
        }
    }
    ~TFullDisk()
    {
        if (fMounted)
            ::umount2(QFile::encodeName(fDir.path()).constData(), MNT_DETACH);
        else if (fLimited)
            ::setrlimit(RLIMIT_FSIZE, &fOld);
    }
    TFullDisk(const TFullDisk&) = delete;
    TFullDisk& operator=(const TFullDisk&) = delete;

    QString FilePath(const QString& name) const { return fDir.filePath(name); }
    const char* How() const { return fMounted ? "full tmpfs" : "file-size limit"; }

    // Writes a file while there is room.
    static bool WriteOld(const QString& fileName, const QByteArray& bytes)
    {
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
               file.flush();
    }

    // From here on, writes of more than Room bytes fail.
    void Fill()
    {
        if (fMounted) {
            QFile filler(fDir.filePath(QStringLiteral("filler")));
            if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                return;
            const QByteArray block(1024, 'x');
            while (filler.write(block) == block.size()) {
            }
            // Leave a little room, so small writes still reach the buffer and the failure comes
            // with the flush, as it does on a real disk that fills up.
            filler.resize(qMax<qint64>(0, filler.size() - Room));
        } else {
            rlimit limit = fOld;
            limit.rlim_cur = Room;
            fLimited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
    }

private:
    QTemporaryDir fDir;
    bool fMounted = false;
    bool fLimited = false;
    rlimit fOld{};
};
