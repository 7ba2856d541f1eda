// The put-back of a run that cannot go on, without its database: the desktop's notification
// banners, which the run switched off as the desktop's user, come back as that user had them.
#include "app/MachinePutBack.h"

#include "platform/DesktopNotifications.h"
#include "support/PrivateBus.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using platform::DesktopNotifications;
using testsupport::DesktopUsersBus;

TEST(MachinePutBack, TheDesktopsNotificationBannersComeBackWithoutTheDatabase)
{
    constexpr const char* kBanners = "/org/gnome/desktop/notifications/show-banners";
    DesktopUsersBus desktop(DesktopUsersBus::Services::Dconf);
    if (!desktop.Why().empty())
        GTEST_SKIP() << desktop.Why();
    ASSERT_TRUE(desktop.Listening());
    testsupport::LogCapture log;
    ASSERT_TRUE(desktop.DconfWrite(kBanners, "true"));
    ASSERT_TRUE(DesktopNotifications::Record());
    ASSERT_TRUE(DesktopNotifications::TurnOff());
    desktop.Restart();  // the run had gone on after a restart
    EXPECT_TRUE(MachinePutBack::RunLeftTraces()) << "the record alone is a run's trace";

    const MachinePutBack::Result result = MachinePutBack::Run();
    EXPECT_TRUE(result.runFound);
    EXPECT_TRUE(result.left.empty()) << result.left[0];
    EXPECT_EQ(desktop.DconfRead(kBanners), "true");
    EXPECT_FALSE(DesktopNotifications::Recorded());
    EXPECT_FALSE(MachinePutBack::RunLeftTraces());
}
