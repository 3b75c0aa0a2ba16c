/*
 * Keeps the updater's six source texts, marked for Qt's translation tools under the context
 * "UpdaterTexts", and looks up an entry in a given language through the shared table reader, with
 * English passed as the fallback language.
 */
#include "UpdaterTexts.h"

#include "TextTable.h"

namespace {

// Entry N of TUpdaterText reads element N here, so the order must follow the enum.
constexpr std::array<TSourceText, UpdaterTextCount> UpdaterTexts{{
    QT_TRANSLATE_NOOP3("UpdaterTexts", "Updater {Pollaris}", ""),
    QT_TRANSLATE_NOOP3("UpdaterTexts", "Downloading...", ""),
    QT_TRANSLATE_NOOP3("UpdaterTexts", "Abort", ""),
    QT_TRANSLATE_NOOP3("UpdaterTexts",
                       "You have the latest version of the program installed!",
                       ""),
    QT_TRANSLATE_NOOP3("UpdaterTexts", "Close all open {Veltrano} programs to update!", ""),
    QT_TRANSLATE_NOOP3("UpdaterTexts",
                       "The update could not be installed. The installed version of the program is kept.",
                       ""),
}};

} // namespace

QString UpdaterText(qint32 entry, qint32 language)
{
    return TableText("UpdaterTexts", UpdaterTexts, entry, language, LanguageEnglish);
}
