#pragma once

#include <QString>
#include <QtGlobal>

// Interface languages, in the order of the language box and of translations/languages. These
// four are the station's given ones; a translation added later takes the next index.
enum TInterfaceLanguageIndex : qint32
{
    LanguageEnglish = 0,
    LanguageAzerbaijani = 1,
    LanguageRussian = 2,
    LanguageTurkish = 3,
};

// The number of interface languages, as translations/languages lists them. It reads as a number
// (language < LanguageCount); the list is read once, at the first use.
struct TLanguageCount
{
    operator qint32() const;
};
inline constexpr TLanguageCount LanguageCount{};

// The names of the languages as the language box lists them, each in its own language.
QString LanguageName(qint32 language);

// The station's own texts: 53 entries ("text N"). Texts holding "%s" or "%d" are format
// strings for their users.
constexpr qint32 TranslateEntryCount = 53;

// The process-wide language of the interface. Setting a language outside the list selects
// English.
qint32 InterfaceLanguage();
void SetInterfaceLanguage(qint32 language);

// Entry of the text table in the current interface language.
QString Translate(qint32 entry);
// Entry of the text table in the given language; raises EListError for an entry or language
// outside the table.
QString TranslateText(qint32 entry, qint32 language);
