/*
 * Tells what the station can learn about its machine without a window. It checks the DMI text
 * files for hypervisor names and compares the wall clock against a monotonic clock between calls.
 * It also keeps a counter file in the data folder, where each extra start appends one byte. The
 * running exam takes the count by renaming that file away and reading its size.
 */
#include "IntegrityProbes.h"

#include <QDir>
#include <QFile>

namespace {

const QString OtherStartsFile = QStringLiteral("Pollaris.otherstarts");

// At most 256 bytes of one DMI file, decoded and trimmed; empty when the file cannot be opened.
QString ReadDmi(const QString& folder, const char* name)
{
    QFile file(QDir(folder).filePath(QLatin1StringView(name)));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.read(256)).trimmed();
}

} // namespace

QString VirtualMachineName(const QString& dmiFolder)
{
    const QString vendor = ReadDmi(dmiFolder, "sys_vendor");
    const QString product = ReadDmi(dmiFolder, "product_name");
    const QString board = ReadDmi(dmiFolder, "board_vendor");
    const QString bios = ReadDmi(dmiFolder, "bios_vendor");
    // The names the common hypervisors put into the firmware they emulate.
    static const char* const marks[] = {"QEMU",
                                        "KVM",
                                        "VirtualBox",
                                        "innotek",
                                        "VMware",
                                        "Xen",
                                        "Bochs",
                                        "Parallels",
                                        "BHYVE",
                                        "Virtual Machine",
                                        "OpenStack",
                                        "Amazon EC2",
                                        "Google Compute Engine"};
    // All four strings are checked against every mark, and the first hit answers with the vendor
    // and product joined by a space and simplified. For example, vendor "QEMU" and product
    // "Standard PC" give "QEMU Standard PC", even when the mark was found only in the board or
    // BIOS vendor.
    for (const QString& text : {vendor, product, board, bios})
        for (const char* mark : marks)
            if (text.contains(QLatin1StringView(mark), Qt::CaseInsensitive))
                return QStringList{vendor, product}.join(u' ').simplified();
    return QString();
}

void TClockJumpDetector::Start(qint64 wall, qint64 monotonic)
{
    fWall = wall;
    fMonotonic = monotonic;
    fStarted = true;
}

bool TClockJumpDetector::Check(qint64 wall, qint64 monotonic)
{
    if (!fStarted) {
        Start(wall, monotonic);
        return false;
    }
    // Each side counts the time since the previous call. For example, if the wall clock moved
    // 100000 ms while the monotonic clock moved 40000 ms, the drift is 60000, above the 30000
    // limit. The base moves to now either way, so the same jump is not reported again on the next
    // call.
    const qint64 drift = (wall - fWall) - (monotonic - fMonotonic);
    Start(wall, monotonic);
    return qAbs(drift) > JumpMilliseconds;
}

bool NoteOtherStart(const QString& dataFolder)
{
    if (!QDir().mkpath(dataFolder))
        return false;
    // One byte per start, appended: two stations starting at once both count.
    QFile file(QDir(dataFolder).filePath(OtherStartsFile));
    // When the folder cannot be made, or the file cannot be opened, written or flushed, the answer
    // is false and the start goes uncounted.
    return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write("+", 1) == 1 &&
           file.flush();
}

qint32 TakeOtherStarts(const QString& dataFolder)
{
    const QString name = QDir(dataFolder).filePath(OtherStartsFile);
    if (!QFile::exists(name))
        return 0;
    // Renamed away first, so a start noted meanwhile goes into a new file and is taken later.
    const QString taken = name + QStringLiteral(".taken");
    // A .taken file left over from an earlier take is removed first, since the rename fails while
    // its target exists.
    QFile::remove(taken);
    if (!QFile::rename(name, taken))
        return 0;
    QFile file(taken);
    // The count is the file's size in bytes, one byte per noted start; a file that cannot be
    // opened counts 0.
    const qint64 size = file.open(QIODevice::ReadOnly) ? file.size() : 0;
    file.close();
    QFile::remove(taken);
    // Capped at 1000 starts before it is narrowed to qint32.
    return qint32(qMin<qint64>(size, 1000));
}
