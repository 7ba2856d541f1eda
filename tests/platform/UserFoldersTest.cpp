// Whose desktop receives the reports: the host folder's, the sudo user's, or our own.

#include "platform/UserFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using platform::UserFolders;

TEST(UserFolders, ReportsGoToTheDesktopOfWhoeverStartedTheProgram)
{
    // A host folder stands in for the machine: its home's desktop, nobody to hand files to.
    testsupport::WriteHostFile("home/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    UserFolders::DesktopOwner owner = UserFolders::InvokingUserDesktop();
    EXPECT_EQ(testsupport::HostDir() + "/home/Schreibtisch", owner.desktop);
    EXPECT_EQ(-1, owner.uid);

    // On the machine itself (only paths are read): under sudo as root, the invoking account.
    testsupport::ScopedEnv real("BENCHMARK_HOST");
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() == 0 && nobody) {
        testsupport::ScopedEnv sudo("SUDO_UID", std::to_string(nobody->pw_uid));
        owner = UserFolders::InvokingUserDesktop();
        EXPECT_EQ(std::string(nobody->pw_dir) + "/Desktop", owner.desktop);
        EXPECT_EQ(static_cast<long>(nobody->pw_uid), owner.uid);
        EXPECT_EQ(static_cast<long>(nobody->pw_gid), owner.gid);
    }
    // A variable that is not a plain number, or no sudo at all: our own desktop.
    testsupport::ScopedEnv odd("SUDO_UID", "1000; rm");
    owner = UserFolders::InvokingUserDesktop();
    EXPECT_EQ(UserFolders::Desktop(), owner.desktop);
    EXPECT_EQ(-1, owner.uid);
}
