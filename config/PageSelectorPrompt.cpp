#include "PageSelectorPrompt.h"

#include "TranslateTable.h"

#include <array>

QString PageSelectorPrompt(qint32 language)
{
    static constexpr std::array<const char16_t*, LanguageCount> Prompts{
        u"Select to view", u"Baxmaq üçün seçin", u"Выберите для просмотра",
        u"Görüntülemek için seçin"};
    if (language < 0 || language >= LanguageCount)
        language = LanguageEnglish;
    return QString::fromUtf16(Prompts[size_t(language)]);
}
