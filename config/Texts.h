#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The texts of every program are written in English in the code and translated in
// translations/pollaris_<code>.ts, which the build compiles with lrelease into the programs'
// resources. translations/languages lists the interface languages in their order: a language's
// place in it is the language index the settings store. Adding a language takes a translation
// file and a line in that list; see README.

// One text of a table: its English source and, where one source stands for two texts, the
// comment that tells them apart. Written with QT_TRANSLATE_NOOP3, so that lupdate finds it.
struct TSourceText
{
    const char* Source;
    const char* Comment;
};

// The codes of the interface languages in their order: "en", "az", "ru", "tr", ...
const QStringList& LanguageCodes();

// The source of context (told apart by comment) in language, an index of LanguageCodes. English,
// a language outside the list and a text its translation lacks read as the source.
QString TextIn(qint32 language, const char* context, const char* source,
               const char* comment = nullptr);

// Makes tr() of the program's own widgets speak language, replacing the translation installed
// before; English removes it. Needs a QCoreApplication.
void UseTextTranslation(qint32 language);
