/*
 * Checks RequestTable, the table of requests. Every step keyword of the aggregation list must map
 * to its request type, and no other keyword may exist. Iterating the table must give rows in
 * strictly rising type order, each one found again by Find, with no gaps between 0x1001 and
 * 0x102E.
 */
#include "harness/RequestTable.h"

#include <gtest/gtest.h>

#include <set>

// The step keywords of the aggregation list and the requests they name. The install's seeded
// aggregation lists are written with these words, so they are a contract of their own.
TEST(RequestTable, StepKeywordsNameTheirRequests)
{
    const struct {
        const char* keyword;
        int32_t type;
    } keywords[] = {
        {"reboot", 0x1001},          {"off", 0x1002},
        {"sleep", 0x1003},           {"idle", 0x1004},
        {"scenario_initialize", 0x1006}, {"setuimode", 0x1007},
        {"scenario_script", 0x1008}, {"scenario_verify", 0x1009},
        {"security", 0x100A},        {"decrypt", 0x100B},
        {"encrypt", 0x100C},         {"processidletasks", 0x100D},
        {"checkpoint", 0x100E},      {"prefetchfolder", 0x101B},
        {"systeminfo", 0x101E},      {"getpowersleeptimeout", 0x1010},
        {"getpowermonitortimeout", 0x1011}, {"getpowerdisktimeout", 0x1012},
        {"getscreensavertimeout", 0x1013},  {"verifysettings", 0x101C},
        {"setpowersleeptimeout", 0x1014},   {"setpowermonitortimeout", 0x1015},
        {"setpowerdisktimeout", 0x1016},    {"setscreensavertimeout", 0x1017},
        {"battery", 0x102E},         {"runsystemconfig", 0x1023},
        {"restoresystemconfig", 0x1024}, {"saveprefetch", 0x1025},
        {"retry", 0x102D},           {"screencapture", 0x100F},
        {"cleansnapshot", 0x102C},   {"disablenetwork", 0x1027},
        {"enablenetwork", 0x1028},   {"iteration_begin", 0x1029},
        {"iteration_end", 0x102A},
    };
    for (const auto& k : keywords)
        EXPECT_EQ(RequestTable::TypeOfKeyword(k.keyword), k.type) << k.keyword;
    // Equal counts mean the table has no keyword beyond those listed.
    EXPECT_EQ(RequestTable::KeywordCount(), std::size(keywords));

    // Keyword lookup is case-sensitive, and unknown or empty words give 0.
    EXPECT_EQ(RequestTable::TypeOfKeyword("Reboot"), 0);
    EXPECT_EQ(RequestTable::TypeOfKeyword(""), 0);
    EXPECT_EQ(RequestTable::TypeOfKeyword("error_begin"), 0);
}

TEST(RequestTable, CoversEveryRequestOnceInOrder)
{
    std::set<int32_t> seen;
    int32_t previous = 0;
    for (const RequestTable::Row& row : RequestTable())
    {
        // Strictly rising types also rule out duplicate rows.
        EXPECT_GT(row.type, previous);
        previous = row.type;
        seen.insert(row.type);
        // Find returns the row inside the table itself, not a copy.
        EXPECT_EQ(RequestTable::Find(row.type), &row);
    }
    // 0x102E − 0x1001 + 1 is 46, so 46 distinct rising types from 0x1001 to 0x102E means every
    // type in that range is present.
    EXPECT_EQ(seen.size(), 46u);
    EXPECT_EQ(*seen.begin(), 0x1001);
    EXPECT_EQ(*seen.rbegin(), 0x102E);
    // Types just outside the range have no row.
    EXPECT_EQ(RequestTable::Find(0x1000), nullptr);
    EXPECT_EQ(RequestTable::Find(0x102F), nullptr);
}
