#include "ExamTypes.h"

#include <gtest/gtest.h>

// A GUID beginning with the byte 00 would end a compact-answer list early; about one random GUID
// in 256 does, so among thousands a generator that let them through would show one.
TEST(NewGUID, NeverBeginsWithTheByteZero)
{
    for (int i = 0; i < 5000; ++i) {
        char bytes[16];
        TGUID::NewGUID().ToBytes(bytes);
        ASSERT_NE(bytes[0], '\0') << "draw " << i;
    }
}
