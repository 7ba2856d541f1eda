#include "common/PowerScheme.h"

#include "common/WindowsVersion.h"
#include "platform/PowerSchemeStore.h"

#include <wx/log.h>

#include <cerrno>
#include <string>
#include <utility>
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

wxString SchemeKey(const char* base, int32_t index)
{
    return wxString::Format("%s\\%u", base, static_cast<unsigned>(index));
}

/// A time-out setting of a scheme.
struct Timeout {
    const char* subgroup;
    const char* setting;
};
const Timeout kSleep{PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle};
const Timeout kMonitor{PowerSchemeStore::DisplaySubgroup, PowerSchemeStore::DisplayIdle};
const Timeout kDisk{PowerSchemeStore::DiskSubgroup, PowerSchemeStore::DiskIdle};
const Timeout kHibernate{PowerSchemeStore::SleepSubgroup, PowerSchemeStore::HibernateIdle};
/// The time-outs that Set writes, in the order it writes them.
const Timeout kWritten[] = {kSleep, kMonitor, kDisk};

bool ReadAc(const PowerSchemeStore& store, const std::string& scheme, const Timeout& timeout, uint32_t& value)
{
    return store.ReadValue(scheme, timeout.subgroup, timeout.setting, PowerSource::AC, value);
}

bool WriteAc(PowerSchemeStore& store, const std::string& scheme, const Timeout& timeout, uint32_t value)
{
    return store.WriteValue(scheme, timeout.subgroup, timeout.setting, PowerSource::AC, value);
}

/// True when the scheme has all the time-outs that Set writes.
bool HasWrittenTimeouts(const PowerSchemeStore& store, const std::string& scheme)
{
    uint32_t value = 0;
    for (const auto& timeout : kWritten)
        if (!ReadAc(store, scheme, timeout, value))
            return false;
    return true;
}

/// The XP view of the store: the active scheme's GUID when index names one of its schemes.
std::string SchemeAt(const PowerSchemeStore& store, int32_t index)
{
    const std::vector<std::string> schemes = store.Schemes();
    return index >= 0 && static_cast<size_t>(index) < schemes.size() ? schemes[index] : std::string();
}

/// The scheme of the given XP number, or empty after logging which key is missing.
std::string FindXpScheme(PowerSchemeStore& store, int32_t index, const char* fn)
{
    if (!store.Open()) {
        wxLogVerbose("%s: registry key is missing: '%s'", fn, kUserSchemesKey);
        return std::string();
    }
    const std::string scheme = SchemeAt(store, index);
    if (scheme.empty())
        wxLogVerbose("%s: registry scheme key is missing: '%s'", fn, SchemeKey(kUserSchemesKey, index));
    return scheme;
}

}  // namespace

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
    if (IsWindowsXP())
        XP_Get();
    else if (IsWindowsVista() || IsWindows7())
        Vista_Get();
}

void PowerScheme::Set()
{
    if (IsWindowsXP())
        XP_Set();
    else if (IsWindowsVista() || IsWindows7())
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

    const std::pair<Timeout, uint32_t*> reads[] = {
        {kSleep, &sleepTimeout_}, {kMonitor, &monitorTimeout_}, {kDisk, &diskTimeout_}, {kHibernate, &hibernateTimeout_}};
    for (const auto& [timeout, field] : reads) {
        uint32_t value = 0;
        if (ReadAc(store, active, timeout, value))
            *field = value;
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

    // The hibernate time-out is read but never written.
    static const char* const kFailures[] = {"%s: Could not write idle timeout value",
                                            "%s: Could not write monitor timeout value",
                                            "%s: Could not write disk timeout value"};
    const uint32_t values[] = {sleepTimeout_, monitorTimeout_, diskTimeout_};
    for (size_t i = 0; i < 3; ++i)
        if (!WriteAc(store, active, kWritten[i], values[i]))
            wxLogWarning(kFailures[i], fn);

    if (!store.SetActiveScheme(active))
        wxLogWarning("%s: Could not set active power scheme", fn);
}

void PowerScheme::XP_Get()
{
    const char* fn = "PowerScheme::XP_Get";
    wxLogVerbose("%s: populating from PowerScheme::XPGet", fn);
    const int32_t index = XP_GetCurrentScheme();

    PowerSchemeStore store;
    const std::string scheme = FindXpScheme(store, index, fn);
    if (scheme.empty())
        return;
    std::string text;
    if (store.ReadFriendlyName(scheme, text))
        name_ = wxString::FromUTF8(text);
    if (store.ReadDescription(scheme, text))
        description_ = wxString::FromUTF8(text);

    // The XP policy's user part holds the sleep, display and disk time-outs, its machine part
    // the hibernate time-out; a scheme that lacks one of them has no readable policy.
    const bool userPart = HasWrittenTimeouts(store, scheme);
    uint32_t hibernate = 0;
    const bool machinePart = ReadAc(store, scheme, kHibernate, hibernate);
    if (!IsWindows64Bit()) {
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
    ReadAc(store, scheme, kSleep, sleepTimeout_);
    ReadAc(store, scheme, kMonitor, monitorTimeout_);
    ReadAc(store, scheme, kDisk, diskTimeout_);
    hibernateTimeout_ = hibernate;
    valid_ = true;
}

void PowerScheme::XP_Set()
{
    if (IsWindows64Bit())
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

    static const char* const kFailures[] = {"%s: unable to set standby-timeout-ac using powercfg",
                                            "%s: unable to set monitor-timeout-ac using powercfg",
                                            "%s: unable to set disk-timeout-ac using powercfg"};
    const uint32_t values[] = {sleepTimeout_, monitorTimeout_, diskTimeout_};
    for (size_t i = 0; i < 3; ++i) {
        const uint32_t minutes = values[i] / 60;
        if (scheme.empty() || !WriteAc(store, scheme, kWritten[i], minutes * 60))
            wxLogWarning(kFailures[i], fn);
    }
}

void PowerScheme::XP_Set64()
{
    const char* fn = "PowerScheme::XP_Set";
    const int32_t index = XP_GetCurrentScheme();
    PowerSchemeStore store;
    const std::string scheme = FindXpScheme(store, index, fn);
    if (scheme.empty())
        return;
    std::string name, description;
    store.ReadFriendlyName(scheme, name);
    store.ReadDescription(scheme, description);

    if (!HasWrittenTimeouts(store, scheme)) {
        wxLogVerbose("%s: query policies failed", fn);
        return;
    }

    // The user policy: a sleep time-out of 0 is also the idle action "none", which the store
    // expresses by the 0 itself.
    const auto writePolicy = [&]() {
        return WriteAc(store, scheme, kSleep, sleepTimeout_) && WriteAc(store, scheme, kMonitor, monitorTimeout_) &&
               WriteAc(store, scheme, kDisk, diskTimeout_);
    };
    if (!writePolicy())
        wxLogError("%s: set value failed", fn);

    if (store.SetActiveScheme(scheme))
        return;
    wxLogVerbose("%s: set active power scheme failed: %d", fn, errno);

    // Fall back to storing the whole scheme (policy, name and description) and activating it
    // once more.
    uint32_t hibernate = 0;
    if (!ReadAc(store, scheme, kHibernate, hibernate)) {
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
