/*
 * Checks that HostPaths maps system paths into the test's host folder, and onto the machine's own
 * root once BENCHMARK_HOST is unset.
 */
#include "platform/HostPaths.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using platform::HostPaths;
using testsupport::ScopedEnv;

TEST(HostPaths, TestProcessesAlwaysRunInAHostFolder)
{
    EXPECT_TRUE(HostPaths::IsSimulated());
    EXPECT_EQ(HostPaths::HostRoot(), testsupport::HostDir());
    EXPECT_EQ(HostPaths::Source("/sys/class/net"), testsupport::HostDir() + "/sys/class/net");
    EXPECT_EQ(HostPaths::Store("registry"), testsupport::HostDir() + "/store/registry");
}

TEST(HostPaths, RealMachineWithoutHostFolder)
{
    // Without the variable, a relative path gains a leading slash and the store sits under
    // /var/lib.
    ScopedEnv unset("BENCHMARK_HOST");
    EXPECT_FALSE(HostPaths::IsSimulated());
    EXPECT_EQ(HostPaths::Source("proc"), "/proc");
    EXPECT_EQ(HostPaths::Source("etc/os-release"), "/etc/os-release");
    EXPECT_EQ(HostPaths::StoreDir(), "/var/lib/sorvane25");
}
