#pragma once

#include "PollarisError.h"
#include "Texts.h"
#include "TranslateTable.h"

#include <QString>
#include <array>

// The text of entry of a table of the given context in language. An entry outside the table
// raises the list's index error; a language outside the list reads as fallback.
template <size_t N>
QString TableText(const char* context, const std::array<TSourceText, N>& table, qint32 entry,
                  qint32 language, qint32 fallback)
{
    if (entry < 0 || size_t(entry) >= N)
        RaiseListIndexError(entry);
    if (language < 0 || language >= LanguageCount)
        language = fallback;
    const TSourceText& text = table[size_t(entry)];
    return TextIn(language, context, text.Source, text.Comment);
}
