#pragma once

#include <QString>
#include <QtGlobal>

// How the station notices what the organizer is told about (see TIntegritySignals), apart from
// the window: these need no display.

// The vendor and product of the virtual machine the station runs in, from the firmware's DMI
// strings (Linux: /sys/class/dmi/id); empty on real hardware or where they cannot be read. A
// machine that hides its hypervisor is not seen.
QString VirtualMachineName(const QString& dmiFolder = QStringLiteral("/sys/class/dmi/id"));

// A jump of the machine's wall clock against the monotonic clock: someone set the clock, or
// the machine slept (the monotonic clock stands still meanwhile). Both clocks are read by the
// caller, in milliseconds.
class TClockJumpDetector
{
public:
    static constexpr qint64 JumpMilliseconds = 30'000;

    void Start(qint64 wall, qint64 monotonic);
    // True when the wall clock moved more than JumpMilliseconds away from the monotonic clock
    // since the last call; each jump is reported once.
    bool Check(qint64 wall, qint64 monotonic);

private:
    qint64 fWall = 0;
    qint64 fMonotonic = 0;
    bool fStarted = false;
};

// A second Pollaris that finds the first one running notes its start in the data folder; the
// running exam takes the notes. Both false/0 when the folder cannot be used.
bool NoteOtherStart(const QString& dataFolder);
qint32 TakeOtherStarts(const QString& dataFolder);
