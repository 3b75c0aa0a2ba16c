/*
 * Checks that DateTimeText writes a day count as a date plus time of day from the fraction, with
 * the date alone at exactly midnight, and that DateTimeFromValue and DateTimeToValue round-trip
 * each value to within 1e-8 day.
 */
#include "DateTimeText.h"

#include <gtest/gtest.h>

TEST(DateTimeText, DaysSinceTheEpochAsTheStationWritesThem)
{
    struct Case
    {
        TDateTime value;
        const char* text;
    };
    // -1.25 gives the day before the epoch at six in the morning, so the fraction of a negative
    // value still counts forward from midnight.
    const Case cases[] = {
        {0.0, "1899-12-30"},
        {46146.5, "2026-05-04 12:00:00"},
        {46146.0, "2026-05-04"}, // exactly midnight: the date alone
        {46146.25 + 1.0 / 86400, "2026-05-04 06:00:01"},
        {-1.25, "1899-12-29 06:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateTimeText(c.value).toStdString(), c.text) << c.value;
        const QDateTime back = DateTimeFromValue(c.value);
        EXPECT_NEAR(DateTimeToValue(back), c.value, 1e-8) << c.value;
    }
}
