/*
 * Checks the two text formatters by comparing exact strings: amounts with their unit suffixes, and
 * durations split into clock fields.
 */
#include <gtest/gtest.h>

#include "game/ui/NumberText.h"

using namespace meltrun;

TEST(NumberText, AmountsOnScreen) {
    struct Case {
        double num;
        int index;
        const char* expected;
    };
    // The unit is chosen before rounding, so 999.6 gives "1000" and 999999 gives "1000.00K".
    // Negatives get no suffix.
    const Case cases[] = {
        {25, 0, "25"},        {12.34, 1, "12.3"},   {999.4, 0, "999"},   {999.6, 0, "1000"},
        {1000, 0, "1.00K"},   {1500, 0, "1.50K"},   {1500, 1, "1.50K"},  {1234567, 0, "1.23m"},
        {2.5e9, 0, "2.50b"},  {7.1e12, 0, "7.10t"}, {1e15, 0, "1.00aa"}, {999999, 0, "1000.00K"},
        {-5000, 0, "-5000"},  {0, 0, "0"},          {0.25, 1, "0.3"},    {1e18, 0, "1.00ab"},
        {1e168, 0, "1.00bz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetNumStr(c.num, c.index), c.expected) << c.num;
    // Letter pairs start at the fifth power of 1000: 1e15 is "aa".
    EXPECT_EQ(NumSuffix(5), "aa");
    EXPECT_EQ(NumSuffix(30), "az");
    EXPECT_EQ(NumSuffix(31), "ba");
    EXPECT_EQ(NumSuffix(56), "bz");
}

TEST(NumberText, Durations) {
    struct Case {
        float s;
        bool ms;
        const char* expected;
    };
    // Seconds round separately from minutes: 119.6 leaves 59.6, hence "01:60". The flag forces the
    // hours field.
    const Case cases[] = {
        {59, false, "00:59"},          {3725, false, "01:02:05"}, {90061, false, "01:01:01:01"},
        {119.6f, false, "01:60"},      {5, true, "00:00:05"},     {0, false, "00:00"},
        {86400, false, "01:00:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetTimeStr(c.s, c.ms), c.expected) << c.s;
}
