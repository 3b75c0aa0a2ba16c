/*
 * Checks the ticket-number rules: generated numbers have TicketLength characters and pass. The
 * last character is a weighted check character. Malformed input fails, and any single changed
 * character is caught.
 */
#include "TicketCheck.h"

#include <gtest/gtest.h>

namespace {

TEST(TicketCheck, GeneratedNumbersAreValid)
{
    for (int i = 0; i < 200; ++i) {
        const QString number = NewTicketNumber();
        ASSERT_EQ(number.size(), TicketLength);
        EXPECT_TRUE(IsValidTicketOrWorkNumber(number)) << number.toStdString();
    }
}

TEST(TicketCheck, CheckCharacterFollowsTheWeights)
{
    // 3*1 + 7*2 + 11*3 + 13*4 + 17*5 + 19*6 + 23*7 = 462 = 7*62 + 28 -> 'S'
    EXPECT_EQ(TicketCheckCharacter(u"1234567"), QChar(u'S'));
    // The computed check character appended makes the eight-character number valid.
    EXPECT_TRUE(IsValidTicketOrWorkNumber(u"1234567S"));
    // All zeros weigh 0, so the check character is the alphabet's first, '0'.
    EXPECT_EQ(TicketCheckCharacter(u"0000000"), QChar(u'0'));
}

TEST(TicketCheck, RejectsMalformedNumbers)
{
    const QString rejected[] = {
        "",         "abc",       "1234567s", // wrong case of the check character
        "1234567T", "1234567S0", "123-567S", "123 567S", "1234567Ş", "ЙЦУКЕНГШ",
    };
    for (const QString& value : rejected)
        EXPECT_FALSE(IsValidTicketOrWorkNumber(value)) << value.toStdString();
    // A null QChar answers a body of the wrong length or one with a character outside the
    // alphabet.
    EXPECT_TRUE(TicketCheckCharacter(u"123456").isNull());
    EXPECT_TRUE(TicketCheckCharacter(u"12345-7").isNull());
}

TEST(TicketCheck, EverySingleChangedCharacterIsCaught)
{
    const QString valid = NewTicketNumber();
    for (int position = 0; position < TicketLength; ++position) {
        // Covers the check character's own position too, so every other alphabet character at
        // every place must fail.
        for (const QChar replacement : TicketAlphabet) {
            if (replacement == valid[position])
                continue;
            QString changed = valid;
            changed[position] = replacement;
            EXPECT_FALSE(IsValidTicketOrWorkNumber(changed)) << changed.toStdString();
        }
    }
}

} // namespace
