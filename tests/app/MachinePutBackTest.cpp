// The put-back of a run that cannot go on, without its database: the desktop's notification
// banners, which the run switched off as the desktop's user, come back as that user had them;
// what only the database could put back is named, with the commands that put it back.
#include "app/MachinePutBack.h"

#include "database/Sysconfig.h"
#include "platform/DesktopNotifications.h"
#include "platform/PowerSchemeStore.h"
#include "platform/RegistryStore.h"
#include "support/PrivateBus.h"
#include "support/TestSupport.h"
#include "sysconfig/SystemConfigApp.h"

#include "DatabaseFixture.h"

#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

using platform::DesktopNotifications;
using platform::PowerSchemeStore;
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

// What a run changes and keeps the former values of only in the database is named, when its
// database can no longer be read, as the machine has it: the shipped template with every item
// on (the automatic-updates item too), applied to a simulated Debian notebook.
class MachinePutBackLeft : public dbtest::SeededDatabase {};

TEST_F(MachinePutBackLeft, NamesWhatOnlyTheDatabaseCouldPutBackWithCommandsThatDo)
{
    const testsupport::LogCapture log;  // the toolkit's own target would keep it for a later window
    EXPECT_TRUE(MachinePutBack::LeftAsTheRunSetIt().empty()) << "no run changed this machine";
    EXPECT_FALSE(std::filesystem::exists(PowerSchemeStore::Path())) << "a look made the power schemes";
    const std::string flyout = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Applets\\SysTray\\BattMeter\\Flyout";
    const std::string balanced = PowerSchemeStore::Balanced;

    dbtest::Sql("UPDATE sysconfig SET status = 1");
    ASSERT_EQ(Sysconfig::CopyTemplateToProject(1), 0);
    ASSERT_TRUE(SystemConfigApp().Run(1));
    const wxArrayString left = MachinePutBack::LeftAsTheRunSetIt();
    const std::string tool =
        (wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPathWithSep() + "sorvane-reg").utf8_string();
    const char* const updates = "as the item \"Stop automatic software updates during the run\" leaves";
    // Each names what is left and ends in the commands that put it back, one a line.
    const struct {
        const char* what;
        std::vector<std::string> said;
    } expected[] = {
        {"the run's power scheme",
         {"The run's power scheme \"Halvren Sorvane 25\" is still the active one",
          ":\n    sudo rm " + PowerSchemeStore::Path() + "\n    sudo " + tool + " add '" + flyout + "' " + balanced +
              " REG_EXPAND_SZ " + balanced}},
        {"the masked service",
         {"The service unattended-upgrades is masked, " + std::string(updates),
          ":\n    sudo systemctl unmask unattended-upgrades\n    sudo systemctl enable --now unattended-upgrades"}},
        {"the disabled timers",
         {"The timers apt-daily.timer apt-daily-upgrade.timer are disabled, " + std::string(updates),
          ":\n    sudo systemctl enable --now apt-daily.timer apt-daily-upgrade.timer"}},
    };
    ASSERT_EQ(left.size(), std::size(expected)) << wxJoin(left, '\n');
    for (size_t i = 0; i < left.size(); ++i)
        for (const std::string& words : expected[i].said)
            EXPECT_NE(left[i].utf8_string().find(words), std::string::npos) << expected[i].what << ":\n" << left[i];
    // Debian's packagekit unit is static: the item's disable leaves it as it was.
    EXPECT_EQ(wxJoin(left, '\n').Find("packagekit"), wxNOT_FOUND);

    // The power scheme's commands, run on this simulated machine with the install's tool, give
    // it back the standard schemes with the flyout's entries as the install seeds them.
    wxArrayString lines = wxSplit(left[0].AfterFirst('\n'), '\n');
    ASSERT_EQ(lines.size(), 2u) << left[0];
    for (wxString line : lines) {
        wxString command;
        ASSERT_TRUE(line.Trim(false).StartsWith("sudo ", &command)) << line;
        command.Replace(wxString::FromUTF8(tool), wxString::FromUTF8(testsupport::InstallDir() + "/bin/sorvane-reg"));
        ASSERT_EQ(std::system(command.utf8_str()), 0) << command;
    }
    PowerSchemeStore schemes;
    std::string active;
    ASSERT_TRUE(schemes.GetActiveScheme(active));
    EXPECT_EQ(active, balanced);
    platform::RegistryStore::Value entry;
    for (const char* base : {PowerSchemeStore::Balanced, PowerSchemeStore::HighPerformance, PowerSchemeStore::PowerSaver}) {
        ASSERT_TRUE(platform::RegistryStore().GetValue(flyout, base, entry)) << base;
        EXPECT_EQ(entry.text, base);
    }
    EXPECT_EQ(MachinePutBack::LeftAsTheRunSetIt().size(), 2u) << "the services and timers are the person's to mend";

    // After a run's own end, nothing is named.
    ASSERT_TRUE(SystemConfigApp().Run(1));
    EXPECT_FALSE(SystemConfigApp().Restore(1));
    EXPECT_TRUE(MachinePutBack::LeftAsTheRunSetIt().empty()) << wxJoin(MachinePutBack::LeftAsTheRunSetIt(), '\n');
}
