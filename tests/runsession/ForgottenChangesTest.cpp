// What a restart takes from a run under way and a start of it puts back: each change only while
// the run's record says it is in effect, the network block first.
#include "app/ForgottenChanges.h"
#include "harness/ActionConfigureNetwork.h"
#include "platform/HostFirewall.h"
#include "platform/HostMachineActions.h"
#include "platform/HostPaths.h"
#include "platform/PowerPlanEffect.h"
#include "platform/PowerSchemeStore.h"
#include "sysconfig/SystemConfigFirewallRules.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

// The machine's recorded actions, without their times.
std::vector<std::string> Recorded()
{
    std::vector<std::string> actions;
    std::istringstream lines(testsupport::ReadFile(platform::HostMachineActions::RecordPath()));
    for (std::string line; std::getline(lines, line);) {
        actions.push_back(line.substr(line.find('\t') + 1));
        std::replace(actions.back().begin(), actions.back().end(), '\t', ' ');
    }
    return actions;
}

// The run in its configuration, as a restart leaves it: the block recorded but the kernel's table
// gone.
void RecordBlock()
{
    ASSERT_TRUE(SystemConfigFirewallRules::Block());
    testsupport::WriteFile(platform::HostFirewall::Path(), "open\n");
}

// Two wired interfaces taken off their networks, which NetworkManager connected again at boot.
void RecordInterfaces()
{
    testsupport::WriteFile(ActionConfigureNetwork::RecordPath(), "interfacename:enp0s31f6\n    IP Address: 10.0.0.23\n"
                                                                 "interfacename:enx00e04c\n");
}

// The run's plan in effect (never turn the display off), its X settings forgotten.
void RecordPlan()
{
    platform::PowerPlanEffect::Begin();
    platform::PowerSchemeStore store;
    std::string scheme;
    ASSERT_TRUE(store.GetActiveScheme(scheme));
    for (const platform::PowerSource source : {platform::PowerSource::AC, platform::PowerSource::DC})
        ASSERT_TRUE(store.WriteValue(scheme, platform::PowerSchemeStore::DisplaySubgroup,
                                     platform::PowerSchemeStore::DisplayIdle, source, 0));
}

}  // namespace

TEST(ForgottenChanges, EachIsPutBackWhileTheRunsRecordSaysItIsInEffectTheNetworkBlockFirst)
{
    const struct {
        const char* what;
        std::vector<std::function<void()>> records;
        std::vector<std::string> actions;
        size_t putBack;
    } cases[] = {
        {"nothing in effect", {}, {}, 0},
        {"the network block", {RecordBlock}, {"firewall block"}, 1},
        {"the interfaces off their networks",
         {RecordInterfaces},
         {"network enp0s31f6 off", "network enx00e04c off"},
         2},
        {"the power plan's effect", {RecordPlan}, {"screensaver 0", "dpms 0 0 0 off"}, 1},
        {"all of them",
         {RecordPlan, RecordInterfaces, RecordBlock},
         {"firewall block", "network enp0s31f6 off", "network enx00e04c off", "screensaver 0", "dpms 0 0 0 off"},
         4},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        std::filesystem::remove_all(platform::HostPaths::StoreDir());
        std::filesystem::remove(platform::HostFirewall::Path());
        for (const auto& record : test.records)
            record();
        std::remove(platform::HostMachineActions::RecordPath().c_str());

        const ForgottenChanges::Result result = ForgottenChanges::PutBack();
        EXPECT_THAT(Recorded(), ElementsAreArray(test.actions));
        EXPECT_EQ(result.putBack.size(), test.putBack);
        EXPECT_THAT(result.left, IsEmpty());
        EXPECT_FALSE(result.blockMissing);
        // The records stay for the next start, until the run's own steps end what they record.
        EXPECT_EQ(SystemConfigFirewallRules::Recorded(), platform::HostFirewall().IsBlocking().value_or(false));
        EXPECT_EQ(ActionConfigureNetwork::RecordedNames(), platform::HostMachineActions::Disconnected());
    }
}

TEST(ForgottenChanges, ABlockThatCannotBePutBackIsSaidAndTheRestGoesOn)
{
    ASSERT_TRUE(SystemConfigFirewallRules::Block());
    RecordInterfaces();
    // The firewall's table cannot be written.
    std::filesystem::remove(platform::HostFirewall::Path());
    std::filesystem::create_directories(platform::HostFirewall::Path() + "/x");
    std::remove(platform::HostMachineActions::RecordPath().c_str());

    const ForgottenChanges::Result result = ForgottenChanges::PutBack();
    EXPECT_TRUE(result.blockMissing);
    EXPECT_THAT(result.left, ElementsAreArray({"the network block"}));
    EXPECT_THAT(Recorded(), ElementsAreArray({"network enp0s31f6 off", "network enx00e04c off"}));
    EXPECT_TRUE(SystemConfigFirewallRules::Recorded());
}
