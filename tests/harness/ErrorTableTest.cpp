/*
 * Checks ErrorTable's numbered texts: how many numbers have one, what some of them say word for
 * word, and that numbers without one give an empty text.
 */
#include "harness/ErrorTable.h"

#include <gtest/gtest.h>

TEST(ErrorTable, HoldsExactlyTheNumberedTexts)
{
    const ErrorTable table;
    int count = 0;
    // Every number from -5000 to 10000 is tried, so a count of 58 also shows that no unlisted
    // entry lies anywhere in that range.
    for (int32_t n = -5000; n <= 10000; ++n)
        count += table.Contains(n);
    EXPECT_EQ(count, 58);

    const struct {
        int32_t number;
        const char* text;
    } cases[] = {
        {1000, "Unknown Harness Error"},
        {1007, "Failed to call process idle tasks"},
        {1018, "Error while obtaining the battery status"},
        {1019, "Error - detected AC power during battery run"},
        {1020, "Error - system went to sleep during battery run"},
        {1026, "Wireless network cannot ping gateway (%s)"},
        {1027, "unable to locate volume"},
        {2001, "Failed to read sceanrio file"},
        {2002, "Invalid message id"},
        {2012, "The benchmark run was cancelled by the user"},
        {2015, "Did not complete required iterations."},
        {2022, "Error reading system configuration information. Changing your system language "
               "may resolve this issue."},
        {3000, "Unknown Script Error"},
        {4000, "Unknown script error"},
        {4002, "Script exceeded timeout"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(table.Contains(c.number)) << c.number;
        // The texts are compared exactly, spelling and trailing full stops included.
        EXPECT_EQ(table.GetMessage(c.number), c.text) << c.number;
    }
}

TEST(ErrorTable, NumbersWithoutTextGiveAnEmptyText)
{
    const ErrorTable table;
    // These numbers lie next to or between numbered entries, yet each must give "" and be absent.
    for (int32_t n : {0, -1, 1004, 1028, 1031, 1033, 1034, 2014, 2017, 2021, 3002, 4003}) {
        EXPECT_FALSE(table.Contains(n)) << n;
        EXPECT_EQ(table.GetMessage(n), "") << n;
    }
    // Some numbers share one text: 2016, for one, gives the same AC-power text as 1019 checked
    // above.
    EXPECT_EQ(table.GetMessage(1010), table.GetMessage(1012));
    EXPECT_EQ(table.GetMessage(1008), table.GetMessage(1022));
    EXPECT_EQ(table.GetMessage(1019), table.GetMessage(2016));
}
