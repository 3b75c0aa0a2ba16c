// The station's own texts and its exam aids come from the translation files: each one is there
// in every language the station offers, translated, with the English text's placeholders.
#include "ExamAids.h"
#include "StationTexts.h"
#include "TranslateTable.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QStringList Placeholders(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%[sd]"));
    QStringList found;
    for (const QRegularExpressionMatch& m : placeholder.globalMatch(text))
        found << m.captured();
    return found;
}

// Every text of the station's own, in language.
QStringList OwnTexts(qint32 language)
{
    SetInterfaceLanguage(language);
    QStringList texts;
    for (int text = 0; text < otTextCount; ++text)
        texts << Translate(TStationOwnText(text));
    for (int text = aidFiveMinutesLeft; text <= aidQuestionTree; ++text)
        texts << AidText(TAidText(text));
    SetInterfaceLanguage(LanguageEnglish);
    return texts;
}

TEST(StationTextsTest, EveryOwnTextIsTranslatedInEveryLanguage)
{
    const QStringList english = OwnTexts(LanguageEnglish);
    for (qint32 language = 1; language < LanguageCount; ++language) {
        const QStringList texts = OwnTexts(language);
        ASSERT_EQ(texts.size(), english.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // A text the translation lacks would read as its English source.
            EXPECT_NE(texts[i], english[i]) << language << ": " << english[i].toStdString();
            EXPECT_EQ(Placeholders(texts[i]), Placeholders(english[i]))
                << language << ": " << texts[i].toStdString();
        }
    }
}

TEST(StationTextsTest, OwnTextsAreExact)
{
    SetInterfaceLanguage(LanguageTurkish);
    EXPECT_EQ(Translate(otExamNotSealed),
              QString::fromUtf8("Bu sınav bu istasyonda açılamıyor. Lütfen sınav organizatöründen "
                                "onu yeniden yayımlamasını isteyin."));
    SetInterfaceLanguage(LanguageAzerbaijani);
    EXPECT_EQ(Translate(otAnswersNotSaved),
              QString::fromUtf8("Cavablarınız bu kompüterdə saxlanıla bilmədi! Zəhmət olmasa, "
                                "imtahan təşkilatçısına bildirin."));
    SetInterfaceLanguage(LanguageEnglish);
    EXPECT_EQ(Translate(otYes), QStringLiteral("Yes"));
}

} // namespace
