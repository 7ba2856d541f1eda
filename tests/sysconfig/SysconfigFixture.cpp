/*
 * Test helpers over the open test database and the active power scheme. They read one query's text
 * and read or write one AC or DC value index of whichever scheme is active at the call.
 */
#include "SysconfigFixture.h"

#include "database/TableQuery.h"
#include "platform/PowerSchemeStore.h"

namespace sctest {

std::string Text(const std::string& sql)
{
    return TableQuery::String(wxString::FromUTF8(sql), {}).utf8_string();
}

uint32_t ActiveValue(const char* subgroup, const char* setting, bool ac)
{
    platform::PowerSchemeStore store;
    std::string active;
    uint32_t value = 0xdeadbeef;
    EXPECT_TRUE(store.GetActiveScheme(active));
    // A failed EXPECT lets the function go on, so it returns whatever value holds.
    EXPECT_TRUE(store.ReadValue(active, subgroup, setting, ac ? platform::PowerSource::AC : platform::PowerSource::DC,
                                value));
    return value;
}

void SetActiveValue(const char* subgroup, const char* setting, bool ac, uint32_t value)
{
    platform::PowerSchemeStore store;
    std::string active;
    // ASSERT_TRUE here leaves only this helper, not the calling test.
    ASSERT_TRUE(store.GetActiveScheme(active));
    ASSERT_TRUE(store.WriteValue(active, subgroup, setting,
                                 ac ? platform::PowerSource::AC : platform::PowerSource::DC, value));
}

}  // namespace sctest
