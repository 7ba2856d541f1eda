/*
 * Checks that OsRelease answers only from files under the host folder. It reads os-release fields
 * with their quotes stripped and comment lines skipped, the kernel release and architecture from
 * proc, and the kernel type as a prefix when present. It also checks a version taken from
 * debian_version when that holds a point release.
 */
#include "platform/OsRelease.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::OsRelease;
using testsupport::WriteHostFile;

TEST(OsRelease, TheHostFoldersSystem)
{
    // Nothing written: nothing known, and no answer taken from the machine the test runs on.
    EXPECT_EQ(OsRelease::Name(), "");
    EXPECT_EQ(OsRelease::Version(), "");
    EXPECT_EQ(OsRelease::Kernel(), "");
    EXPECT_EQ(OsRelease::Architecture(), "");

    // Single and double quotes are both stripped, and Name prefers PRETTY_NAME to NAME.
    WriteHostFile("etc/os-release", "# comment\nNAME='Debian GNU/Linux'\nVERSION_ID=\"12\"\n"
                                    "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    WriteHostFile("proc/sys/kernel/osrelease", "6.1.0-28-amd64\n");
    WriteHostFile("proc/sys/kernel/arch", "x86_64\n");
    EXPECT_EQ(OsRelease::Name(), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(OsRelease::Field("NAME"), "Debian GNU/Linux");
    EXPECT_EQ(OsRelease::Version(), "12");
    EXPECT_EQ(OsRelease::Kernel(), "6.1.0-28-amd64");
    EXPECT_EQ(OsRelease::Architecture(), "x86_64");

    // With ostype present, Kernel joins it and the release with a space, while KernelRelease stays
    // the bare release.
    WriteHostFile("proc/sys/kernel/ostype", "Linux\n");
    EXPECT_EQ(OsRelease::Kernel(), "Linux 6.1.0-28-amd64");
    EXPECT_EQ(OsRelease::KernelRelease(), "6.1.0-28-amd64");
}

TEST(OsRelease, PointReleaseAndNameFallBack)
{
    WriteHostFile("etc/os-release", "NAME=Fedora\nVERSION_ID=40\n");
    const struct {
        const char* debianVersion;  // nullptr: no such file
        const char* version;
    } cases[] = {{nullptr, "40"}, {"12.8\n", "12.8"}, {"trixie/sid\n", "40"}, {"\n", "40"}};
    for (const auto& c : cases) {
        // The file is removed before each case so that a case without one really has none.
        std::filesystem::remove(testsupport::HostDir() + "/etc/debian_version");
        if (c.debianVersion)
            WriteHostFile("etc/debian_version", c.debianVersion);
        EXPECT_EQ(OsRelease::Version(), c.version) << (c.debianVersion ? c.debianVersion : "none");
    }
    // Without PRETTY_NAME, Name falls back to NAME.
    EXPECT_EQ(OsRelease::Name(), "Fedora");
}
