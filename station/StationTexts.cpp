/*
 * Turns the station's text entries into display strings in the current interface language. Table
 * entries go through Translate(qint32), and the station's own texts go through a fixed list of
 * sources. FillFormat puts one value into a format text's first placeholder.
 */
#include "StationTexts.h"
#include "Texts.h"

#include <iterator>

QString TranslateFormat(TStationText entry, const QString& value)
{
    return FillFormat(Translate(entry), value);
}

QString FillFormat(QString text, const QString& value)
{
    // "%s" is tried before "%d", and only one mark is replaced: "at %s, %d left" with value 9
    // gives "at 9, %d left". A text with neither mark comes back unchanged.
    for (const QLatin1StringView mark : {QLatin1StringView("%s"), QLatin1StringView("%d")}) {
        const qsizetype at = text.indexOf(mark);
        if (at >= 0)
            return text.replace(at, mark.size(), value);
    }
    return text;
}

QString TranslateFormat(TStationText entry, qint64 value)
{
    // QString::number ignores the default locale, so the value never gets group separators.
    return TranslateFormat(entry, QString::number(value));
}

QString Translate(TStationOwnText text)
{
    // The list is indexed by TStationOwnText value, so its order must match the enum's. The macros
    // only mark each source for the translation tools under the context "StationTexts" and leave
    // the strings as they are.
    static constexpr TSourceText texts[] = {
        QT_TRANSLATE_NOOP3("StationTexts", "Checking the number, please wait...", ""),
        QT_TRANSLATE_NOOP3("StationTexts", "Seconds until the next check of your entry", ""),
        QT_TRANSLATE_NOOP3("StationTexts", "Yes", ""),
        QT_TRANSLATE_NOOP3("StationTexts", "No", ""),
        QT_TRANSLATE_NOOP3("StationTexts", "The server settings file was not found: %s", ""),
        QT_TRANSLATE_NOOP3("StationTexts", "The server settings file names no database: %s", ""),
        QT_TRANSLATE_NOOP3("StationTexts",
                           "This ticket is already in use under other initials! To go on with your exam, enter "
                           "the initials you gave when you first applied with this ticket.",
                           ""),
        QT_TRANSLATE_NOOP3("StationTexts",
                           "Recorded and reported to the organizer: leaving this window, a display added or "
                           "removed, a restart of the station, a change of the computer's clock, a virtual "
                           "machine and a second Pollaris.",
                           ""),
        QT_TRANSLATE_NOOP3("StationTexts", "Pollaris is already running on this computer.", ""),
        QT_TRANSLATE_NOOP3("StationTexts",
                           "This application was made on another computer. Please ask the exam organizer to "
                           "decline it, then apply again.",
                           ""),
        QT_TRANSLATE_NOOP3("StationTexts",
                           "Too many wrong numbers were entered from this place, so the server does not take "
                           "any for a few minutes. Please wait, then enter your number again; the exam "
                           "organizer can see this refusal.",
                           ""),
        QT_TRANSLATE_NOOP3("StationTexts", "Your answers were stored by the server at %s.", ""),
        QT_TRANSLATE_NOOP3("StationTexts",
                           "Your receipt (keep it: the organizer can check it against your stored answers): %s",
                           ""),
        QT_TRANSLATE_NOOP3("StationTexts",
                           "This exam cannot be opened on this station. Please ask the exam "
                           "organizer to publish it again.",
                           ""),
        QT_TRANSLATE_NOOP3("StationTexts",
                           "Your answers could not be saved on this computer! Please tell the exam organizer.",
                           ""),
    };
    // The assertion catches a missing or extra text, but not two texts in swapped order.
    static_assert(std::size(texts) == otTextCount, "a text of TStationOwnText without its source");
    // text must be below otTextCount; the lookup uses the same context as the marks, so the tools'
    // translations are found.
    return TextIn(InterfaceLanguage(), "StationTexts", texts[text].Source, texts[text].Comment);
}
