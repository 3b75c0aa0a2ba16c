// The exam aids' own logic: the warning levels and the texts in the four languages.
#include "ExamAids.h"
#include "TranslateTable.h"

#include <gtest/gtest.h>

namespace {

// Above 300 seconds the level is 0, from 300 down to 61 it is 1, and at 60 or below, including 0,
// it is 2.
TEST(ExamAidsTest, WarningLevelsAtTheThresholds)
{
    const std::pair<qint32, int> cases[] = {{3600, 0}, {301, 0}, {300, 1}, {61, 1},
                                            {60, 2},   {1, 2},   {0, 2}};
    for (const auto& [seconds, level] : cases)
        EXPECT_EQ(TimeWarningLevel(seconds), level) << seconds;
}

TEST(ExamAidsTest, EveryTextInEveryLanguage)
{
    for (qint32 language = 0; language < LanguageCount; ++language) {
        SetInterfaceLanguage(language);
        // Every value from aidFiveMinutesLeft through aidQuestionTree is visited, which assumes
        // the text identifiers are contiguous.
        for (int text = aidFiveMinutesLeft; text <= aidQuestionTree; ++text) {
            const QString value = AidText(TAidText(text), QStringLiteral("7"));
            EXPECT_FALSE(value.isEmpty()) << language << " " << text;
            // With an argument supplied, no unfilled '%' placeholder may remain in any language.
            EXPECT_FALSE(value.contains('%')) << language << " " << text;
        }
    }
    SetInterfaceLanguage(LanguageRussian);
    EXPECT_EQ(AidText(aidOneMinuteLeft), QString::fromUtf8("Осталась 1 минута!"));
    EXPECT_EQ(AidText(aidUnansweredList, QStringLiteral("3")),
              QString::fromUtf8("Вопросы без ответа (3):"));
    // English is set back so that later tests do not run with Russian selected.
    SetInterfaceLanguage(LanguageEnglish);
}

} // namespace
