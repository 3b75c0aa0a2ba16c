/*
 * Checks the utility class: trimming of control characters at the ends of a text, fixed number,
 * date and time formats whatever the default locale, seconds turned into hour-minute-second text,
 * and an internet access check whose answer a test can set.
 */
#include "VeltranoUtils.h"

#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(VeltranoUtilsTest, TrimControlsRemovesCharactersUpToTheSpace)
{
    // Only the ends are trimmed, so "demo org" keeps its inner space.
    const std::pair<QString, QString> cases[] = {
        {"  demo  ", "demo"},
        {"\t\r\n demo org \x01", "demo org"},
        {QStringLiteral("\u00a0demo\u00a0"), QStringLiteral("\u00a0demo\u00a0")}, // above 32: kept
        {"   ", ""},
        {"", ""},
    };
    for (const auto& [text, trimmed] : cases)
        EXPECT_EQ(TVeltranoUtils::TrimControls(text), trimmed) << text.toStdString();
}

TEST(VeltranoUtilsTest, FormatSettingsAreFixed)
{
    // A German locale would write a decimal comma and group the thousands; after
    // InitFormatSettings the output uses a dot and no grouping.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TVeltranoUtils::InitFormatSettings();
    EXPECT_EQ(QLocale().toString(1234567.25, 'f', 2), "1234567.25");
    EXPECT_EQ(QLocale().toString(QDate(2024, 5, 1), TVeltranoUtils::DateFormat), "2024-05-01");
    EXPECT_EQ(QLocale().toString(QTime(7, 5, 9), TVeltranoUtils::TimeFormat), "07:05:09");
}

TEST(VeltranoUtilsTest, SecondsToClock)
{
    // Hours do not wrap at 24: 360000 s gives 100 hours. 3725 s is 1 h 2 min 5 s. A negative value
    // lands in the seconds field as it is.
    const std::pair<int, const char*> cases[] = {
        {3725, "01:02:05"}, {45, "00:00:45"},   {360000, "100:00:00"}, {-5, "00:00:-5"},
        {1800, "00:30:00"}, {1799, "00:29:59"}, {0, "00:00:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TVeltranoUtils::SecondsToClock(seconds), text) << seconds;
}

TEST(VeltranoUtilsTest, InternetQueryCanBeAnswered)
{
    for (const bool connected : {false, true}) {
        TVeltranoUtils::SetInternetQuery([connected] { return connected; });
        EXPECT_EQ(TVeltranoUtils::InternetAccess(), connected);
    }
    // The query is global, so it is cleared again so that later tests do not get the set answer.
    TVeltranoUtils::SetInternetQuery({});
}

} // namespace
