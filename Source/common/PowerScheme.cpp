#include "common/PowerScheme.h"

#include "platform/PowerSchemeStore.h"

#include <wx/log.h>

#include <cerrno>
#include <string>
#include <vector>

using platform::PowerSchemeStore;
using platform::PowerSource;

namespace {

// The keys under which Windows XP keeps its numbered schemes; our store stands in for them,
// and the messages name them as the XP path always has.
const char* const kUserSchemesKey = "HKEY_CURRENT_USER\\Control Panel\\PowerCfg\\PowerPolicies";
const char* const kMachineSchemesKey =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Controls Folder\\PowerCfg\\PowerPolicies";
constexpr int kErrorFileNotFound = 2;

PowerScheme::WindowsFacts EmulatedIdentity()
{
    // The emulated identity is Windows 10 unless the machine's store says otherwise.
    return PowerScheme::WindowsFacts{};
}

PowerScheme::WindowsFactsSource g_factsSource = nullptr;

PowerScheme::WindowsFacts CurrentFacts()
{
    return g_factsSource ? g_factsSource() : EmulatedIdentity();
}

wxString SchemeKey(const char* base, int32_t index)
{
    return wxString::Format("%s\\%u", base, static_cast<unsigned>(index));
}

/// The XP view of the store: the active scheme's GUID when index names one of its schemes.
std::string SchemeAt(const PowerSchemeStore& store, int32_t index)
{
    const std::vector<std::string> schemes = store.Schemes();
    return index >= 0 && static_cast<size_t>(index) < schemes.size() ? schemes[index] : std::string();
}

}  // namespace

void PowerScheme::SetWindowsFactsSource(WindowsFactsSource source)
{
    g_factsSource = source;
}

PowerScheme::PowerScheme()
{
    Clear();
}

void PowerScheme::Clear()
{
    name_.clear();
    description_.clear();
    throttle_ = 0;
    monitorTimeout_ = 0;
    diskTimeout_ = 0;
    sleepTimeout_ = 0;
    optimizeForPower_ = 0;
    hibernateTimeout_ = 0;
    valid_ = false;
}

void PowerScheme::Get()
{
    Clear();
    const WindowsFacts facts = CurrentFacts();
    if (facts.windowsXP)
        XP_Get();
    else if (facts.windowsVista || facts.windows7)
        Vista_Get();
}

void PowerScheme::Set()
{
    const WindowsFacts facts = CurrentFacts();
    if (facts.windowsXP)
        XP_Set();
    else if (facts.windowsVista || facts.windows7)
        Vista_Set();
}

int32_t PowerScheme::XP_GetCurrentScheme()
{
    PowerSchemeStore store;
    int32_t index = -1;
    std::string active;
    if (store.GetActiveScheme(active)) {
        const std::vector<std::string> schemes = store.Schemes();
        for (size_t i = 0; i < schemes.size(); ++i)
            if (schemes[i] == active)
                index = static_cast<int32_t>(i);
    }
    wxLogVerbose("%s: current active power scheme: %d", "PowerScheme::XP_GetCurrentScheme", index);
    return index;
}

void PowerScheme::Vista_Get()
{
    const char* fn = "PowerScheme::Vista_Get";
    PowerSchemeStore store;
    if (!store.Open()) {
        wxLogVerbose("%s: problem in loading library PowrProf.dll", fn);
        return;
    }
    std::string active;
    if (!store.GetActiveScheme(active))
        return;

    struct Read {
        const char* subgroup;
        const char* setting;
        uint32_t* field;
    };
    const Read reads[] = {
        {PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, &sleepTimeout_},
        {PowerSchemeStore::DisplaySubgroup, PowerSchemeStore::DisplayIdle, &monitorTimeout_},
        {PowerSchemeStore::DiskSubgroup, PowerSchemeStore::DiskIdle, &diskTimeout_},
        {PowerSchemeStore::SleepSubgroup, PowerSchemeStore::HibernateIdle, &hibernateTimeout_},
    };
    for (const auto& read : reads) {
        uint32_t value = 0;
        if (store.ReadValue(active, read.subgroup, read.setting, PowerSource::AC, value))
            *read.field = value;
    }
}

void PowerScheme::Vista_Set()
{
    const char* fn = "PowerScheme::Vista_Set";
    PowerSchemeStore store;
    if (!store.Open()) {
        wxLogError("%s: Problem in loading library PowrProf.dll", fn);
        return;
    }
    std::string active;
    if (!store.GetActiveScheme(active)) {
        wxLogWarning("%s: Could not get active power scheme", fn);
        return;
    }

    struct Write {
        const char* subgroup;
        const char* setting;
        uint32_t value;
        const char* failure;
    };
    // The hibernate time-out is read but never written.
    const Write writes[] = {
        {PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, sleepTimeout_,
         "%s: Could not write idle timeout value"},
        {PowerSchemeStore::DisplaySubgroup, PowerSchemeStore::DisplayIdle, monitorTimeout_,
         "%s: Could not write monitor timeout value"},
        {PowerSchemeStore::DiskSubgroup, PowerSchemeStore::DiskIdle, diskTimeout_,
         "%s: Could not write disk timeout value"},
    };
    for (const auto& write : writes)
        if (!store.WriteValue(active, write.subgroup, write.setting, PowerSource::AC, write.value))
            wxLogWarning(write.failure, fn);

    if (!store.SetActiveScheme(active))
        wxLogWarning("%s: Could not set active power scheme", fn);
}

void PowerScheme::XP_Get()
{
    const char* fn = "PowerScheme::XP_Get";
    wxLogVerbose("%s: populating from PowerScheme::XPGet", fn);
    const int32_t index = XP_GetCurrentScheme();

    PowerSchemeStore store;
    if (!store.Open()) {
        wxLogVerbose("%s: registry key is missing: '%s'", fn, kUserSchemesKey);
        return;
    }
    const std::string scheme = SchemeAt(store, index);
    if (scheme.empty()) {
        wxLogVerbose("%s: registry scheme key is missing: '%s'", fn, SchemeKey(kUserSchemesKey, index));
        return;
    }
    std::string text;
    if (store.ReadFriendlyName(scheme, text))
        name_ = wxString::FromUTF8(text);
    if (store.ReadDescription(scheme, text))
        description_ = wxString::FromUTF8(text);

    // The XP policy's user part holds the sleep, display and disk time-outs, its machine part
    // the hibernate time-out; a scheme that lacks one of them has no readable policy.
    uint32_t sleep = 0, monitor = 0, disk = 0, hibernate = 0;
    const bool userPart =
        store.ReadValue(scheme, PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, PowerSource::AC, sleep) &&
        store.ReadValue(scheme, PowerSchemeStore::DisplaySubgroup, PowerSchemeStore::DisplayIdle, PowerSource::AC, monitor) &&
        store.ReadValue(scheme, PowerSchemeStore::DiskSubgroup, PowerSchemeStore::DiskIdle, PowerSource::AC, disk);
    const bool machinePart = store.ReadValue(scheme, PowerSchemeStore::SleepSubgroup,
                                             PowerSchemeStore::HibernateIdle, PowerSource::AC, hibernate);
    if (!CurrentFacts().windows64Bit) {
        if (!userPart || !machinePart) {
            wxLogVerbose("%s: failed...%d (%d)", fn, 0, kErrorFileNotFound);
            return;
        }
    } else {
        if (!userPart) {
            wxLogVerbose("%s: error collecting Policies", fn);
            return;
        }
        if (!machinePart) {
            wxLogVerbose("%s: machine Power policy does not have Policies", fn);
            return;
        }
    }

    // Linux has no processor throttle policy or optimize-for-power flag: both stay 0. The store
    // keeps the hibernate time-out as a whole (XP's idle plus doze time), 0 when it never comes.
    sleepTimeout_ = sleep;
    monitorTimeout_ = monitor;
    diskTimeout_ = disk;
    hibernateTimeout_ = hibernate;
    valid_ = true;
}

void PowerScheme::XP_Set()
{
    if (CurrentFacts().windows64Bit)
        XP_Set64();
    else
        XP_Set32();
}

void PowerScheme::XP_Set32()
{
    // The 32-bit path changes the scheme the way the command-line tool does: in whole minutes,
    // rounded toward zero, so 150 s become 2 minutes and 59 s become 0 (never).
    const char* fn = "PowerScheme::XP_Set";
    const int32_t index = XP_GetCurrentScheme();
    PowerSchemeStore store;
    const std::string scheme = store.Open() ? SchemeAt(store, index) : std::string();

    struct Change {
        const char* subgroup;
        const char* setting;
        uint32_t seconds;
        const char* failure;
    };
    const Change changes[] = {
        {PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, sleepTimeout_,
         "%s: unable to set standby-timeout-ac using powercfg"},
        {PowerSchemeStore::DisplaySubgroup, PowerSchemeStore::DisplayIdle, monitorTimeout_,
         "%s: unable to set monitor-timeout-ac using powercfg"},
        {PowerSchemeStore::DiskSubgroup, PowerSchemeStore::DiskIdle, diskTimeout_,
         "%s: unable to set disk-timeout-ac using powercfg"},
    };
    for (const auto& change : changes) {
        const uint32_t minutes = change.seconds / 60;
        if (scheme.empty() ||
            !store.WriteValue(scheme, change.subgroup, change.setting, PowerSource::AC, minutes * 60))
            wxLogWarning(change.failure, fn);
    }
}

void PowerScheme::XP_Set64()
{
    const char* fn = "PowerScheme::XP_Set";
    const int32_t index = XP_GetCurrentScheme();
    PowerSchemeStore store;
    if (!store.Open()) {
        wxLogVerbose("%s: registry key is missing: '%s'", fn, kUserSchemesKey);
        return;
    }
    const std::string scheme = SchemeAt(store, index);
    if (scheme.empty()) {
        wxLogVerbose("%s: registry scheme key is missing: '%s'", fn, SchemeKey(kUserSchemesKey, index));
        return;
    }
    std::string name, description;
    store.ReadFriendlyName(scheme, name);
    store.ReadDescription(scheme, description);

    uint32_t value = 0;
    if (!store.ReadValue(scheme, PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, PowerSource::AC, value) ||
        !store.ReadValue(scheme, PowerSchemeStore::DisplaySubgroup, PowerSchemeStore::DisplayIdle, PowerSource::AC, value) ||
        !store.ReadValue(scheme, PowerSchemeStore::DiskSubgroup, PowerSchemeStore::DiskIdle, PowerSource::AC, value)) {
        wxLogVerbose("%s: query policies failed", fn);
        return;
    }

    // The user policy: a sleep time-out of 0 is also the idle action "none", which the store
    // expresses by the 0 itself.
    const auto writePolicy = [&]() {
        return store.WriteValue(scheme, PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, PowerSource::AC, sleepTimeout_) &&
               store.WriteValue(scheme, PowerSchemeStore::DisplaySubgroup, PowerSchemeStore::DisplayIdle, PowerSource::AC, monitorTimeout_) &&
               store.WriteValue(scheme, PowerSchemeStore::DiskSubgroup, PowerSchemeStore::DiskIdle, PowerSource::AC, diskTimeout_);
    };
    if (!writePolicy())
        wxLogError("%s: set value failed", fn);

    if (store.SetActiveScheme(scheme))
        return;
    wxLogVerbose("%s: set active power scheme failed: %d", fn, errno);

    // Fall back to storing the whole scheme (policy, name and description) and activating it
    // once more.
    if (!store.ReadValue(scheme, PowerSchemeStore::SleepSubgroup, PowerSchemeStore::HibernateIdle, PowerSource::AC, value)) {
        wxLogVerbose("%s: machine Power policy does not have Policies", fn);
        return;
    }
    if (!writePolicy() || !store.WriteFriendlyName(scheme, name) || !store.WriteDescription(scheme, description)) {
        wxLogVerbose("%s: failed to write power scheme: %d", fn, errno);
        return;
    }
    if (!store.SetActiveScheme(scheme))
        wxLogVerbose("%s: set active power scheme failed second time: %d", fn, errno);
}
