/*
 * Tests the firewall block three ways. It checks the nftables text and command NftFirewall builds,
 * where the block is one table. It checks the host backend, which keeps a flag and appends each
 * change to the host record. It applies the real rules with nft inside a child process's own
 * network namespace, so the machine's network is never touched, and it checks that the host folder
 * set for tests keeps NftFirewall from running nft in the test process itself.
 */
#include "platform/Firewall.h"
#include "platform/HostFirewall.h"
#include "platform/HostMachineActions.h"
#include "platform/NftFirewall.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::NftFirewall;

TEST(Firewall, TheBlockIsOneTableReplacedOrRemovedInOneTransaction)
{
    // Each text starts by adding and then deleting the table, so the delete has a table to remove
    // even on a clean machine. One nft run both clears any earlier block and, for true, declares
    // the new one, with loopback accepted ahead of each chain's drop.
    EXPECT_EQ(NftFirewall::RuleText(true),
              "add table inet sorvane25_block\n"
              "delete table inet sorvane25_block\n"
              "table inet sorvane25_block {\n"
              "  chain inbound {\n"
              "    type filter hook input priority filter; policy accept;\n"
              "    iifname \"lo\" accept\n"
              "    drop comment \"Halvren Block Inbound Traffic\"\n"
              "  }\n"
              "  chain outbound {\n"
              "    type filter hook output priority filter; policy accept;\n"
              "    oifname \"lo\" accept\n"
              "    drop comment \"Halvren Block Outbound Traffic\"\n"
              "  }\n"
              "}\n");
    // Unblocking is the add-then-delete pair alone, so removing a block that is not there is still
    // a success.
    EXPECT_EQ(NftFirewall::RuleText(false), "add table inet sorvane25_block\ndelete table inet sorvane25_block\n");
    const auto argv = NftFirewall::Command(NftFirewall::RuleText(false));
    ASSERT_EQ(argv.size(), 2u);
    EXPECT_EQ(argv[0], "nft");

    // From a host folder nftables is never run.
    testsupport::LogCapture log;
    // With a host folder set, SetBlocking refuses and IsBlocking gives no value at all rather than
    // a guess, and the refusal is logged as an error.
    EXPECT_FALSE(NftFirewall().SetBlocking(true));
    EXPECT_FALSE(NftFirewall().IsBlocking().has_value());
    EXPECT_TRUE(log.Contains(wxLOG_Error, "NftFirewall::SetBlocking: refused while a host folder"));
}

TEST(Firewall, TheHostKeepsTheFlagAndRecordsEachChange)
{
    // Tests run with a host folder, so Create picks the host backend, which starts unblocked and
    // writes one tab-separated record line per change.
    auto firewall = platform::Firewall::Create();
    EXPECT_STREQ(firewall->Backend(), "host");
    EXPECT_EQ(firewall->IsBlocking(), std::optional<bool>(false));
    EXPECT_TRUE(firewall->SetBlocking(true));
    EXPECT_EQ(firewall->IsBlocking(), std::optional<bool>(true));
    EXPECT_TRUE(firewall->SetBlocking(false));
    EXPECT_EQ(firewall->IsBlocking(), std::optional<bool>(false));
    const std::string record = testsupport::ReadFile(platform::HostMachineActions::RecordPath());
    EXPECT_NE(record.find("\tfirewall\tblock\n"), std::string::npos);
    EXPECT_NE(record.find("\tfirewall\tunblock\n"), std::string::npos);
}

// The real rules, only inside a network namespace of a child process's own: the machine's own
// network is never touched. Skipped where no namespace can be made or nft is missing.
TEST(Firewall, RealBlockInAPrivateNetworkNamespace)
{
    // A nonzero result from the shell means nft could not be run, so the test is skipped, not
    // failed.
    if (system("nft --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "nft is not installed";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 77 is the status the parent reads as a skip, so it must not be confused with a count of
        // failed checks.
        if (unshare(CLONE_NEWNET) != 0)
            _exit(77);
        unsetenv("BENCHMARK_HOST");  // the real backend, in the namespace alone
        NftFirewall firewall;
        // Each failed check adds 1, so the exit status is 0 to 7 and can never reach the 77 that
        // means skip.
        int failures = 0;
        failures += firewall.IsBlocking() != std::optional<bool>(false);
        failures += !firewall.SetBlocking(true);
        failures += !firewall.SetBlocking(true);  // replaces, never doubles
        failures += firewall.IsBlocking() != std::optional<bool>(true);
        failures += !firewall.SetBlocking(false);
        failures += !firewall.SetBlocking(false);  // nothing left to remove is no failure
        failures += firewall.IsBlocking() != std::optional<bool>(false);
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must have ended through _exit, not by a signal, before its status code is read.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no private network namespace can be made here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
