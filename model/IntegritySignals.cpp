/*
 * Turns a record of integrity signals into compact JSON, reads one back with each value checked,
 * and renders the signals as short phrases for the organizer. FromJson starts from a default
 * record and fills each field through a bounded reader. A missing or malformed key therefore
 * leaves only that field at its default; the whole parse fails only on text that is not a JSON
 * object.
 */
#include "IntegritySignals.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Gives 0 for a missing key, a non-number, a negative value or one above 1e9. Other values are
// truncated, so 2.7 reads as 2. The upper bound keeps the cast inside qint32.
qint32 Count(const QJsonObject& object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    return number >= 0 && number <= 1e9 ? qint32(number) : 0;
}

} // namespace

bool TIntegritySignals::IsEmpty() const
{
    // Empty means every field equals its default: all counts 0, no machine text and exam mode not
    // off.
    return *this == TIntegritySignals();
}

QByteArray TIntegritySignals::ToJson() const
{
    QJsonObject object{{QStringLiteral("focusLost"), FocusLost},
                       {QStringLiteral("focusLostSeconds"), FocusLostSeconds},
                       {QStringLiteral("displayChanges"), DisplayChanges},
                       {QStringLiteral("resumes"), Resumes},
                       {QStringLiteral("clockJumps"), ClockJumps},
                       {QStringLiteral("otherStarts"), OtherStarts},
                       {QStringLiteral("virtualMachine"), VirtualMachine},
                       {QStringLiteral("examModeOff"), ExamModeOff}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<TIntegritySignals> TIntegritySignals::FromJson(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Both malformed JSON and well-formed JSON that is not an object, such as an array, give
    // nullopt.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    TIntegritySignals signals_;
    signals_.FocusLost = Count(object, QLatin1StringView("focusLost"));
    signals_.FocusLostSeconds = Count(object, QLatin1StringView("focusLostSeconds"));
    signals_.DisplayChanges = Count(object, QLatin1StringView("displayChanges"));
    signals_.Resumes = Count(object, QLatin1StringView("resumes"));
    signals_.ClockJumps = Count(object, QLatin1StringView("clockJumps"));
    signals_.OtherStarts = Count(object, QLatin1StringView("otherStarts"));
    signals_.VirtualMachine =
        object.value(QLatin1StringView("virtualMachine")).toString().left(MaxMachineText);
    signals_.ExamModeOff = object.value(QLatin1StringView("examModeOff")).toBool();
    return signals_;
}

QStringList TIntegritySignals::Describe() const
{
    QStringList lines;
    if (ExamModeOff)
        lines << QStringLiteral("exam mode off");
    // FocusLostSeconds is shown only alongside a positive FocusLost count; seconds with a zero
    // count produce no line.
    if (FocusLost > 0)
        lines << QStringLiteral("focus lost %1x, %2 s").arg(FocusLost).arg(FocusLostSeconds);
    if (DisplayChanges > 0)
        lines << QStringLiteral("displays changed %1x").arg(DisplayChanges);
    if (Resumes > 0)
        lines << QStringLiteral("restarted %1x").arg(Resumes);
    if (ClockJumps > 0)
        lines << QStringLiteral("clock jumped %1x").arg(ClockJumps);
    if (OtherStarts > 0)
        lines << QStringLiteral("another Pollaris started %1x").arg(OtherStarts);
    if (!VirtualMachine.isEmpty()) {
        // Shown in consoles and tables: the station's text keeps no control characters.
        QString machine = VirtualMachine;
        for (QChar& c : machine)
            if (c.category() == QChar::Other_Control)
                c = u' ';
        lines << QStringLiteral("virtual machine (%1)").arg(machine);
    }
    return lines;
}
