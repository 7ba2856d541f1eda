/*
 * Tests that StableId derives repeatable tags and GUIDs from seed strings, and that
 * SysFiles::NaturalLess orders names by the value of their digit runs.
 */
#include "platform/StableId.h"
#include "platform/SysFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

using platform::StableId;

TEST(StableId, TagsAreNonZeroPositiveAndStableAndGuidsAreWellFormed)
{
    const char* seeds[] = {"", "BAT0", "BAT1", "CMB0", "net:wlp2s0", "net:enp0s31f6"};
    std::vector<uint32_t> tags;
    std::vector<std::string> guids;
    for (const char* seed : seeds) {
        const uint32_t tag = StableId::Tag(seed);
        // Each tag lies in 1..0x7FFFFFFF, the empty seed included.
        EXPECT_NE(tag, 0u);
        EXPECT_LT(tag, 0x80000000u);
        EXPECT_EQ(tag, StableId::Tag(seed));
        tags.push_back(tag);
        const std::string guid = StableId::Guid(seed);
        // The third group starts with 8 and the fourth with 8, 9, A or B, all in uppercase hex.
        EXPECT_TRUE(std::regex_match(guid, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-8[0-9A-F]{3}-"
                                                      "[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
            << guid;
        EXPECT_EQ(guid, StableId::Guid(seed));
        guids.push_back(guid);
    }
    std::sort(tags.begin(), tags.end());
    // After sorting, unique finds no neighbours equal, so the six seeds give six distinct tags and
    // GUIDs.
    EXPECT_EQ(std::unique(tags.begin(), tags.end()), tags.end());
    std::sort(guids.begin(), guids.end());
    EXPECT_EQ(std::unique(guids.begin(), guids.end()), guids.end());
}

TEST(SysFiles, NaturalOrderComparesDigitRunsByValue)
{
    std::vector<std::string> names = {"ttyUSB10", "ttyUSB2", "sda",  "ttyUSB02x",
                                      "BAT1",     "ttyUSB1", "BAT0", "sdb"};
    std::sort(names.begin(), names.end(), platform::SysFiles::NaturalLess);
    // "ttyUSB2" and "ttyUSB02x" both read the run as 2, and the shorter name comes first; 10
    // follows both by value, not by character.
    const std::vector<std::string> expected = {"BAT0",    "BAT1",    "sda",       "sdb",
                                               "ttyUSB1", "ttyUSB2", "ttyUSB02x", "ttyUSB10"};
    EXPECT_EQ(names, expected);
}
