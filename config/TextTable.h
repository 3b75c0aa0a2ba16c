#pragma once

#include "PollarisError.h"
#include "TranslateTable.h"

#include <QString>
#include <array>

// One entry of a text table: its text in English, Azerbaijani, Russian and Turkish.
using TTextRow = std::array<const char16_t*, LanguageCount>;

// The text of entry in language. An entry outside the table raises the list's index error; a
// language outside the four reads as fallback.
template <size_t N>
QString TableText(const std::array<TTextRow, N>& table, qint32 entry, qint32 language,
                  qint32 fallback)
{
    if (entry < 0 || size_t(entry) >= N)
        RaiseListIndexError(entry);
    if (language < 0 || language >= LanguageCount)
        language = fallback;
    return QString::fromUtf16(table[size_t(entry)][size_t(language)]);
}
