/*
 * Looks up the single prompt entry, index 0, through TableText, with English as the fallback
 * language.
 */
#include "PageSelectorPrompt.h"

#include "TextTable.h"

QString PageSelectorPrompt(qint32 language)
{
    static constexpr std::array<TSourceText, 1> Prompt{{
    QT_TRANSLATE_NOOP3("PageSelector", "Select to view", ""),
    }};
    return TableText("PageSelector", Prompt, 0, language, LanguageEnglish);
}
