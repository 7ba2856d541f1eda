// The desktop's notification banners, read from the user's dconf database as dconf's own client
// reads it and written through the real dconf service, which runs as the desktop's user on a
// session bus of the test's own.
#include "platform/DconfDatabase.h"
#include "platform/DesktopNotifications.h"
#include "platform/HostPaths.h"

#include "support/PrivateBus.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using platform::DconfDatabase;
using platform::DesktopNotifications;
using testsupport::DesktopUsersBus;

namespace {

constexpr const char* kBanners = "/org/gnome/desktop/notifications/show-banners";

// A lookup as dconf's client prints it: the value's text with its type where the text alone
// does not tell it, "" for a key never set.
std::string Printed(const DconfDatabase::Lookup& lookup)
{
    if (lookup.found == DconfDatabase::Found::Failed)
        return "failed: " + lookup.error;
    if (lookup.found == DconfDatabase::Found::Unset)
        return "";
    gchar* text = g_variant_print(lookup.value.get(), TRUE);
    const std::string printed = text;
    g_free(text);
    return printed;
}

}  // namespace

// Keys that share their last part, or the start of their name, with another are told apart by
// the whole path, as dconf tells them apart; a file that is no database is a failure, never a
// key left unset.
TEST(DconfDatabase, AKeyIsReadFromTheUsersDatabaseAsDconfsOwnClientReadsIt)
{
    DesktopUsersBus desktop(DesktopUsersBus::Services::Dconf);
    if (!desktop.Why().empty())
        GTEST_SKIP() << desktop.Why();
    ASSERT_TRUE(desktop.Listening());
    const std::string database = DesktopNotifications::UserDatabase();
    EXPECT_EQ(database, testsupport::HostDir() + "/home/.config/dconf/user");
    EXPECT_EQ(Printed(DconfDatabase::Read(database, kBanners)), "") << "no file yet";

    const std::vector<std::pair<std::string, std::string>> written = {
        {kBanners, "false"},
        {"/org/gnome/desktop/interface/show-banners", "true"},
        {"/org/gnome/desktop/notifications/application-children", "['firefox-esr', 'org-gnome-evolution']"},
        {"/org/gnome/desktop/notifications/application/firefox-esr/enable", "false"},
        {"/show-banners", "uint32 7"},
    };
    for (const auto& [key, value] : written)
        ASSERT_TRUE(desktop.DconfWrite(key, value)) << key;
    for (const std::string& key : {std::string(kBanners), std::string("/org/gnome/desktop/interface/show-banners"),
                                   std::string("/org/gnome/desktop/notifications/application-children"),
                                   std::string("/org/gnome/desktop/notifications/application/firefox-esr/enable"),
                                   std::string("/show-banners"), std::string("/org/gnome/desktop/notifications/show"),
                                   std::string("/org/gnome/desktop/notifications/show-banners-x")})
        EXPECT_EQ(Printed(DconfDatabase::Read(database, key)), desktop.DconfRead(key)) << key;
    EXPECT_EQ(Printed(DconfDatabase::Read(database, kBanners)), "false");

    const std::string file = testsupport::ReadFile(database);
    ASSERT_GT(file.size(), 64u);
    struct Damage {
        const char* what;
        std::string content;
    };
    for (const Damage& damage : {Damage{"another signature", "GVarianT" + file.substr(8)},
                                 Damage{"cut short", file.substr(0, 40)}, Damage{"empty", ""}}) {
        const std::string copy = testsupport::WriteFile(testsupport::MakeTempDir() + "/user", damage.content);
        EXPECT_EQ(Printed(DconfDatabase::Read(copy, kBanners)).rfind("failed: " + copy + ": ", 0), 0u) << damage.what;
    }
}

// The record holds the desktop's own value from the first Record to the put-back: a second
// Record (the banners are off by the run by then) changes nothing.
TEST(DesktopNotifications, TheRecordKeepsTheDesktopsOwnValueUntilThePutBack)
{
    DesktopUsersBus desktop(DesktopUsersBus::Services::Dconf);
    if (!desktop.Why().empty())
        GTEST_SKIP() << desktop.Why();
    ASSERT_TRUE(desktop.Listening());
    ASSERT_TRUE(desktop.DconfWrite(kBanners, "true"));
    testsupport::LogCapture log;
    EXPECT_TRUE(DesktopNotifications::PutBack()) << "nothing recorded, nothing to do";

    ASSERT_TRUE(DesktopNotifications::Record()) << log.Text();
    ASSERT_TRUE(DesktopNotifications::TurnOff()) << log.Text();
    EXPECT_EQ(desktop.DconfRead(kBanners), "false");
    EXPECT_TRUE(DesktopNotifications::Record());
    EXPECT_EQ(testsupport::ReadFile(platform::HostPaths::Store("notifications")), "original=true\n");

    EXPECT_TRUE(DesktopNotifications::PutBack()) << log.Text();
    EXPECT_EQ(desktop.DconfRead(kBanners), "true");
    EXPECT_FALSE(DesktopNotifications::Recorded());
    EXPECT_FALSE(log.Contains(wxLOG_Error, "")) << log.Text();
}

// A desktop whose bus starts no dconf service cannot have its banners switched off: that fails
// with the cause, and the record stays for the put-back. A simulated machine without a session
// bus is passed over without a word.
TEST(DesktopNotifications, AChangeThatCannotBeMadeFailsWithItsCauseAndAMachineWithoutABusIsPassedOver)
{
    {
        DesktopUsersBus desktop;  // no dconf service
        if (!desktop.Why().empty())
            GTEST_SKIP() << desktop.Why();
        ASSERT_TRUE(desktop.Listening());
        testsupport::LogCapture log;
        EXPECT_TRUE(DesktopNotifications::Record());
        EXPECT_FALSE(DesktopNotifications::TurnOff());
        EXPECT_TRUE(log.Contains(wxLOG_Error, "DesktopNotifications::TurnOff: the desktop's notification setting "
                                              "cannot be changed: the dconf service: "))
            << log.Text();
        EXPECT_TRUE(log.Contains("ca.desrt.dconf")) << log.Text();
        EXPECT_FALSE(DesktopNotifications::PutBack());
        EXPECT_TRUE(DesktopNotifications::Recorded());
    }

    testsupport::LogCapture log;
    EXPECT_TRUE(DesktopNotifications::Record());
    EXPECT_TRUE(DesktopNotifications::TurnOff());
    EXPECT_FALSE(DesktopNotifications::Recorded());
    EXPECT_TRUE(DesktopNotifications::PutBack());
    EXPECT_TRUE(log.Records().empty()) << log.Text();
}
