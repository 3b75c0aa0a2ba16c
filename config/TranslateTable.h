#pragma once

#include <QString>
#include <QtGlobal>

// Interface languages, in the order of the language box and of every text table's columns.
enum TInterfaceLanguageIndex : qint32
{
    LanguageEnglish = 0,
    LanguageAzerbaijani = 1,
    LanguageRussian = 2,
    LanguageTurkish = 3,
};
constexpr qint32 LanguageCount = 4;

// The names of the languages as the language box lists them, each in its own language.
QString LanguageName(qint32 language);

// The station's own texts: 53 entries ("text N"), each in the four languages. Texts holding
// "%s" or "%d" are format strings for their users.
constexpr qint32 TranslateEntryCount = 53;

// The process-wide column of the text table in use. Setting a language outside 0 to 3 selects
// English.
qint32 InterfaceLanguage();
void SetInterfaceLanguage(qint32 language);

// Entry of the text table in the current interface language.
QString Translate(qint32 entry);
// Entry of the text table in the given language; raises EListError for an entry or language
// outside the table.
QString TranslateText(qint32 entry, qint32 language);
