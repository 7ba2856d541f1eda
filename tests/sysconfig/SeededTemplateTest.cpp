// The shipped template, every item switched on, applied to and restored from a simulated
// Debian notebook.
#include "sysconfig/SystemConfigApp.h"
#include "sysconfig/SystemConfigPowerScheme.h"

#include "database/Sysconfig.h"
#include "platform/AtomicFile.h"
#include "platform/HostPaths.h"
#include "platform/HostFirewall.h"
#include "platform/HostServiceStore.h"
#include "platform/HostTaskStore.h"
#include "platform/PowerSchemeStore.h"
#include "platform/RegistryStore.h"
#include "support/TestSupport.h"

#include "DatabaseFixture.h"

#include <gtest/gtest.h>

using platform::PowerSchemeStore;

namespace {

// The database comes seeded with the shipped template rows, which CopyTemplateToProject copies
// into project 1.
class SeededTemplateTest : public dbtest::SeededDatabase {};

std::string StoreFile(const char* name)
{
    std::string text, error;
    bool exists = false;
    // exists and error are not checked. Only Read's own result is expected to be true.
    EXPECT_TRUE(platform::AtomicFile::Read(platform::HostPaths::Store(name), text, exists, error));
    return text;
}

// What the template's items change, except the power schemes (the generated one stays).
std::string Machine()
{
    // The host's service and task tables are made on first use; read them through the stores.
    platform::ServiceInfo service;
    platform::HostServiceStore().Query("cups", service);
    std::vector<platform::TaskInfo> tasks;
    platform::HostTaskStore().List("\\systemd\\timers", tasks);
    platform::RegistryStore registry;
    platform::RegistryStore::Value toast;
    // When ToastEnabled is absent, the summary shows "-" in place of its number.
    const bool hasToast = bool(registry.GetValue(
        "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\PushNotifications", "ToastEnabled", toast));
    PowerSchemeStore schemes;
    std::string active, name;
    schemes.GetActiveScheme(active);
    schemes.ReadFriendlyName(active, name);
    uint32_t standby = 0, saver = 0;
    // Only the DC values of the active scheme enter the summary: standby time-out and battery
    // saver threshold.
    schemes.ReadValue(active, PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, platform::PowerSource::DC,
                      standby);
    schemes.ReadValue(active, PowerSchemeStore::EnergySaverSubgroup, PowerSchemeStore::EnergySaverThreshold,
                      platform::PowerSource::DC, saver);
    // value_or(false) prints an unknown firewall state as "open". The raw services and tasks store
    // files follow the first line, so any change in those tables shows up in the comparison.
    return name + " standby " + std::to_string(standby) + " saver " + std::to_string(saver) + " toast " +
           (hasToast ? std::to_string(toast.number) : "-") + " firewall " +
           (platform::HostFirewall().IsBlocking().value_or(false) ? "block" : "open") + "\n" + StoreFile("services") +
           StoreFile("tasks");
}

}  // namespace

TEST_F(SeededTemplateTest, EveryItemAppliesAndRestores)
{
    // This switches on every template item before the copy, so project 1 gets all of them enabled.
    dbtest::Sql("UPDATE sysconfig SET status = 1");
    ASSERT_EQ(Sysconfig::CopyTemplateToProject(1), 0);
    // A battery saver above the highest threshold, so that the item has something to change.
    PowerSchemeStore schemes;
    std::string active;
    ASSERT_TRUE(schemes.GetActiveScheme(active));
    ASSERT_TRUE(schemes.WriteValue(active, PowerSchemeStore::EnergySaverSubgroup,
                                   PowerSchemeStore::EnergySaverThreshold, platform::PowerSource::DC, 40));
    const std::string before = Machine();

    testsupport::LogCapture log;
    // One capture spans both the run and the restore, so the check at the end covers errors from
    // either.
    ASSERT_TRUE(SystemConfigApp().Run(1));
    const std::string applied = Machine();
    // Only the first, summary line is compared exactly. The store file contents are checked
    // through single entries below.
    EXPECT_EQ(applied.substr(0, applied.find('\n')), "Halvren Sorvane 25 standby 0 saver 20 toast 0 firewall block");
    EXPECT_NE(applied.find("unattended-upgrades.service\tmasked\tactive"), std::string::npos);
    EXPECT_NE(applied.find("apt-daily.timer\t1"), std::string::npos);

    // Restore returns false when everything was put back. The whole summary, store files included,
    // must then match the state before the run.
    EXPECT_FALSE(SystemConfigApp().Restore(1));
    EXPECT_EQ(Machine(), before);
    EXPECT_FALSE(log.Contains(wxLOG_Error, "failed"));
}
