/*
 * Checks the program's text tables, each a function from entry and language to a string. One
 * parameterized test runs over every table. It requires non-blank text in all languages with the
 * same printf placeholders as English, and an EListError one past either end. Other tests pin
 * exact texts, the fallback for languages outside the list, lookup through the global interface
 * language, and loading of Qt's own translations into a QCoreApplication. SetInterfaceLanguage and
 * UseQtTranslations change process-wide state, so a test that uses them leaves that state for the
 * next.
 */
#include "PageSelectorPrompt.h"
#include "PollarisError.h"
#include "QtTranslations.h"
#include "ReportTexts.h"
#include "ResultTranslate.h"
#include "TranslateTable.h"
#include "UpdaterTexts.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The printf placeholders of a text, in order ("%%" is a literal percent sign).
QStringList Placeholders(const QString& text)
{
    // Flags, width, precision and the conversion letter are taken as one match, so "%5.2f" counts
    // as one placeholder; "%%" is matched whole and dropped, so in "50%%d" neither the percent nor
    // the d counts.
    static const QRegularExpression placeholder(u"%[-+ #0]*\\d*(?:\\.\\d+)?[a-zA-Z%]"_s);
    QStringList found;
    for (const QRegularExpressionMatch& m : placeholder.globalMatch(text))
        if (m.captured() != u"%%"_s)
            found.append(m.captured());
    return found;
}

struct TTable
{
    const char* name;
    qint32 entryCount;
    // Adapts each table's lookup to one signature so a single test body walks them all.
    QString (*text)(qint32 entry, qint32 language);
};

class TextTable : public testing::TestWithParam<TTable>
{
};

} // namespace

TEST_P(TextTable, EveryTextExistsInEveryLanguageWithTheEnglishPlaceholders)
{
    const TTable& table = GetParam();
    for (qint32 entry = 0; entry < table.entryCount; ++entry) {
        const QString english = table.text(entry, LanguageEnglish);
        for (qint32 language = 0; language < LanguageCount; ++language) {
            const QString text = table.text(entry, language);
            EXPECT_FALSE(text.trimmed().isEmpty()) << table.name << ' ' << entry << '/' << language;
            EXPECT_EQ(Placeholders(text), Placeholders(english))
                << table.name << ' ' << entry << '/' << language << ": " << text.toStdString();
        }
    }
    // Both ends are checked: entryCount is the first index past the last entry.
    EXPECT_THROW(table.text(table.entryCount, LanguageEnglish), EListError);
    EXPECT_THROW(table.text(-1, LanguageEnglish), EListError);
}

INSTANTIATE_TEST_SUITE_P(
    AllTables, TextTable,
    testing::Values(TTable{"TranslateTable", TranslateEntryCount, &TranslateText},
                    TTable{"ResultTranslate", ResultTextCount, &ResultText},
                    TTable{"ReportTexts", ReportTextCount, &ReportText},
                    TTable{"UpdaterTexts", UpdaterTextCount, &UpdaterText},
                    TTable{"PageSelectorPrompt", 1,
                           [](qint32 entry, qint32 language) {
                               // PageSelectorPrompt has a single text and no entry argument, so
                               // this wrapper makes it a one-entry table that throws like the
                               // others outside entry 0.
                               if (entry != 0)
                                   throw EListError(u"List index out of bounds"_s);
                               return PageSelectorPrompt(language);
                           }}),
    [](const auto& info) { return std::string(info.param.name); });

// The inner loop starts at 1, skipping the English column it compares against.
TEST(TranslateTable, TranslatedTextsOnlyDifferFromEnglishWhereTheyMay)
{
    // The same word may be spelled alike (language codes aside, nothing else in these tables
    // is), so a copied English text in another column is a missing translation.
    for (qint32 entry = 0; entry < TranslateEntryCount; ++entry)
        for (qint32 language = 1; language < LanguageCount; ++language)
            EXPECT_NE(TranslateText(entry, language), TranslateText(entry, LanguageEnglish))
                << entry << '/' << language;
}

TEST(TranslateTable, FixedTextsAreExact)
{
    EXPECT_EQ(TranslateText(0, LanguageRussian), u"Введите логин организатора экзамена"_s);
    EXPECT_EQ(TranslateText(32, LanguageTurkish), u" Yanıtlanmış: %d"_s);
    EXPECT_EQ(TranslateText(23, LanguageEnglish), u"\"%s\" exam is being uploaded"_s);
    EXPECT_EQ(TranslateText(39, LanguageEnglish),
              u"You cannot finish the exam without entering the exam parameters!\r\n"
              u"Otherwise, your results will be canceled!\r\n"
              u"Do you want to re-enter the parameters?"_s);
    EXPECT_EQ(TranslateText(50, LanguageAzerbaijani), u"Eksport ediləcək şəkillərin enini seçin"_s);
    // Entries 13 and 2 hold the same text in every language.
    for (qint32 language = 0; language < LanguageCount; ++language)
        EXPECT_EQ(TranslateText(13, language), TranslateText(2, language));
    EXPECT_EQ(LanguageName(LanguageAzerbaijani), u"Azərbaycanca"_s);
}

TEST(TranslateTable, LookupFollowsTheInterfaceLanguage)
{
    SetInterfaceLanguage(LanguageTurkish);
    EXPECT_EQ(Translate(34), u"CEVAP"_s);
    // 7 is past the listed languages, so the interface falls back to English and Translate
    // follows.
    SetInterfaceLanguage(7);
    EXPECT_EQ(InterfaceLanguage(), LanguageEnglish);
    EXPECT_EQ(Translate(34), u"ANSWER"_s);
    // The first index past the listed languages.
    EXPECT_THROW(TranslateText(0, LanguageCount), EListError);
}

// Each table has its own fallback: report texts go to Russian for 9 and -1, while result texts,
// the page prompt and updater texts go to English.
TEST(SecondaryTables, LanguagesOutsideTheFourFallBackAsDocumented)
{
    EXPECT_EQ(ReportText(rpLanguageCode, 9), u"ru"_s);
    EXPECT_EQ(ReportText(rpReportLabel, -1), u"Отчет сгенерирован:"_s);
    EXPECT_EQ(ResultText(rtSubjectQuestionTitle, 9), u"Subject \"%s\", Question %s"_s);
    EXPECT_EQ(PageSelectorPrompt(LanguageAzerbaijani), u"Baxmaq üçün seçin"_s);
    EXPECT_EQ(PageSelectorPrompt(LanguageCount + 1), u"Select to view"_s);
    EXPECT_EQ(UpdaterText(utWindowCaption, LanguageRussian), u"Обновление {Pollaris}"_s);
    EXPECT_EQ(UpdaterText(utAbort, LanguageCount), u"Abort"_s);
}

// Qt's own texts follow the interface language where Debian ships Qt's translation, and go back
// to English; a language without one keeps them English and says so.
TEST(QtTranslationsTest, QtsOwnTextsFollowTheLanguage)
{
    int argc = 1;
    char name[] = "config_texts_test";
    char* argv[] = {name, nullptr};
    // Loading Qt translators needs an application object; argc and argv stay in scope for its
    // whole life, as QCoreApplication requires.
    QCoreApplication application(argc, argv);
    const auto cancel = [] {
        return QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString();
    };
    struct TCase
    {
        qint32 Language;
        bool Loaded;
        const char* Cancel;
    };
    // The cases run in order on one application, so English after Turkish checks that each call
    // replaces the translator before it; Azerbaijani reports false and leaves English.
    for (const TCase& c : {TCase{LanguageRussian, true, "Отмена"},
                           TCase{LanguageTurkish, true, "İptal"},
                           TCase{LanguageEnglish, true, "Cancel"},
                           TCase{LanguageAzerbaijani, false, "Cancel"}}) {
        EXPECT_EQ(UseQtTranslations(c.Language), c.Loaded) << c.Language;
        EXPECT_EQ(cancel(), c.Cancel) << c.Language;
    }
}
