// The shipped item "Turn notifications off during the run" on a desktop whose settings dconf
// keeps: the program runs through sudo, the desktop's session bus and its dconf service belong
// to the desktop's user ("nobody" here), and the user's database lies in the host folder.
#include "sysconfig/SystemConfigApp.h"

#include "database/Sysconfig.h"
#include "support/PrivateBus.h"
#include "support/TestSupport.h"

#include "DatabaseFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

using testsupport::DesktopUsersBus;

namespace {

class NotificationsItemTest : public dbtest::SeededDatabase {};

constexpr const char* kBanners = "/org/gnome/desktop/notifications/show-banners";

}  // namespace

// Banners off from the apply on, through a restart (the bus and the service end, the setting
// stays on disk), until the restore puts back what the desktop had: a value the user set, or
// none (the key reset, so that the desktop's default rules again).
TEST_F(NotificationsItemTest, TheDesktopsBannersStayOffFromTheApplyAcrossARestartUntilTheRestore)
{
    dbtest::Sql("UPDATE sysconfig SET status = (name = 'DisableNotifications')");
    ASSERT_EQ(Sysconfig::CopyTemplateToProject(1), 0);
    for (const std::string original : {"", "true", "false"}) {
        SCOPED_TRACE("the desktop's own value: " + (original.empty() ? std::string("never set") : original));
        DesktopUsersBus desktop(DesktopUsersBus::Services::Dconf);
        if (!desktop.Why().empty())
            GTEST_SKIP() << desktop.Why();
        ASSERT_TRUE(desktop.Listening()) << "dbus-daemon did not start as uid " << desktop.Uid();
        if (!original.empty())
            ASSERT_TRUE(desktop.DconfWrite(kBanners, original));
        ASSERT_EQ(desktop.DconfRead(kBanners), original);

        testsupport::LogCapture log;
        EXPECT_TRUE(SystemConfigApp().Run(1)) << log.Text();
        EXPECT_EQ(desktop.DconfRead(kBanners), "false") << log.Text();
        EXPECT_EQ(geteuid(), 0u) << "the program is root again after acting as the desktop's user";

        desktop.Restart();
        EXPECT_EQ(desktop.DconfRead(kBanners), "false");

        EXPECT_FALSE(SystemConfigApp().Restore(1)) << log.Text();
        EXPECT_EQ(desktop.DconfRead(kBanners), original) << log.Text();
    }
}
