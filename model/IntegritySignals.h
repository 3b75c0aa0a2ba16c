#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// What a station noticed during an exam that the organizer should know about: the examinee
// left the exam window, a display came or went, the station was restarted and resumed the
// exam, the machine's clock jumped, the station runs in a virtual machine, another Pollaris was
// started, the deployment turned the exam mode off. Kept in the answer journal and sent to the
// server as compact JSON, where the organizer's tools show it. The station is not trusted:
// what comes back from the server is read with every value checked.
struct TIntegritySignals
{
    qint32 FocusLost = 0;
    qint32 FocusLostSeconds = 0;
    qint32 DisplayChanges = 0;
    qint32 Resumes = 0;
    qint32 ClockJumps = 0;
    qint32 OtherStarts = 0;
    // The DMI vendor and product of a virtual machine; empty on real hardware.
    QString VirtualMachine;
    bool ExamModeOff = false;

    bool IsEmpty() const;
    bool operator==(const TIntegritySignals&) const = default;

    QByteArray ToJson() const;
    // nullopt for text that is not such an object; unknown keys are ignored, counts below 0
    // or of the wrong type read as 0, and the text of the machine is cut at MaxMachineText.
    static std::optional<TIntegritySignals> FromJson(const QByteArray& json);
    // One short English phrase per signal, for the organizer ("focus lost 2x, 14 s").
    QStringList Describe() const;

    static constexpr qsizetype MaxMachineText = 120;
};
