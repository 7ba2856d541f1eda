#include "sysconfig/SystemConfigPowerScheme.h"

#include "database/Sysconfig.h"
#include "platform/PowerSchemeStore.h"
#include "platform/RegistryStore.h"
#include "sysconfig/Guid.h"

#include <wx/log.h>

using platform::PowerSchemeStore;
using platform::RegistryStore;

const char* const SystemConfigPowerScheme::kBaseSchemes[3] = {PowerSchemeStore::Balanced,
                                                              PowerSchemeStore::HighPerformance,
                                                              PowerSchemeStore::PowerSaver};

namespace {

std::string FlyoutPath()
{
    return std::string("HKEY_LOCAL_MACHINE\\") + SystemConfigPowerScheme::kFlyoutKey;
}

// The text of a flyout value; nothing when it is missing or not text.
std::optional<std::string> ReadFlyout(const RegistryStore& registry, const std::string& name)
{
    RegistryStore::Value value;
    if (!registry.GetValue(FlyoutPath(), name, value) || !value.IsText())
        return std::nullopt;
    return value.text;
}

}  // namespace

wxString SystemConfigPowerScheme::FlyoutStateKey(const char* base)
{
    return wxString(kFlyoutKey) + "\\" + base;
}

int SystemConfigPowerScheme::Save()
{
    if (Sysconfig::GetStateCount(GetId()) > 0) {
        // The record of a run that was not restored holds the machine's scheme; the scheme
        // active now is the benchmark's own.
        wxLogVerbose("SystemConfigPowerScheme::Save: already saved");
        return 0;
    }
    PowerSchemeStore schemes;
    std::string active, name;
    if (!schemes.GetActiveScheme(active)) {
        wxLogError("SystemConfigPowerScheme::Save: the active power scheme cannot be read");
    } else if (schemes.ReadFriendlyName(active, name) && name == kSchemeName) {
        // Left active by an earlier run whose record is gone: recording it would make the
        // restore keep the benchmark's scheme.
        wxLogError("SystemConfigPowerScheme::Save: the active scheme is the benchmark's own; it is not recorded");
    } else {
        Sysconfig::AddState(GetId(), "power_scheme", "{" + wxString::FromUTF8(active) + "}", "updated");
    }
    const RegistryStore registry;
    for (const char* base : kBaseSchemes)
        if (const auto text = ReadFlyout(registry, base))
            Sysconfig::AddState(GetId(), FlyoutStateKey(base), wxString::FromUTF8(*text), "updated");
    return 0;
}

int SystemConfigPowerScheme::Set()
{
    PowerSchemeStore schemes;
    std::string active;
    if (!schemes.GetActiveScheme(active)) {
        wxLogError("SystemConfigPowerScheme::Set: the active power scheme cannot be read");
        return 0;
    }

    // The standard scheme whose flyout entry names the active scheme; none: the key's default
    // value.
    const RegistryStore registry;
    std::string base;
    for (const char* candidate : kBaseSchemes) {
        const auto text = ReadFlyout(registry, candidate);
        if (text && wxString::FromUTF8(*text).Lower() == wxString::FromUTF8(active).Lower()) {
            base = candidate;
            break;
        }
    }

    // Copies left by earlier runs go; one that is active is already the run's scheme.
    for (const std::string& scheme : schemes.Schemes()) {
        std::string name;
        if (!schemes.ReadFriendlyName(scheme, name) || name != kSchemeName)
            continue;
        Guid guid;
        if (!GuidFromString(wxString::FromUTF8(scheme), guid) || guid.IsNull())
            continue;
        if (scheme == active)
            return 0;
        if (!schemes.DeleteScheme(scheme))
            wxLogError("SystemConfigPowerScheme::Set: the old scheme %s cannot be deleted", wxString::FromUTF8(scheme));
    }

    std::string copy;
    if (!schemes.DuplicateScheme(active, copy) || !schemes.WriteFriendlyName(copy, kSchemeName) ||
        !schemes.WriteDescription(copy, kSchemeDescription) || !schemes.SetActiveScheme(copy)) {
        wxLogError("SystemConfigPowerScheme::Set: the benchmark's power scheme cannot be made active");
        return 0;
    }
    if (registry.KeyExists(FlyoutPath()) &&
        !registry.SetValue(FlyoutPath(), base, RegistryStore::Value::ExpandString(copy)))
        wxLogError("SystemConfigPowerScheme::Set: the flyout value cannot be written");
    return 0;
}

int SystemConfigPowerScheme::Restore()
{
    if (Sysconfig::GetStateCount(GetId()) <= 0)
        return 0;
    // A scheme that cannot be made active again (its store not written: a full disk) is a
    // failed restore, so that the record is kept for a later one; a record that names no scheme
    // of the store has nothing a later restore could do better.
    int result = 0;
    Guid guid;
    const wxString saved = Sysconfig::GetStateValue(GetId(), "power_scheme");
    PowerSchemeStore schemes;
    std::string name;
    if (!GuidFromString(saved, guid) || !schemes.ReadFriendlyName(GuidToString(guid).utf8_string(), name)) {
        wxLogError("SystemConfigPowerScheme::Restore: no scheme to make active again ('%s')", saved);
    } else if (!schemes.SetActiveScheme(GuidToString(guid).utf8_string())) {
        wxLogError("SystemConfigPowerScheme::Restore: the scheme %s cannot be made active again", saved);
        result = 1;
    }

    const RegistryStore registry;
    if (!registry.KeyExists(FlyoutPath()))
        return result;
    for (const char* base : kBaseSchemes) {
        const wxString key = FlyoutStateKey(base);
        if (Sysconfig::GetStateStatus(GetId(), key).empty())
            continue;
        const wxString value = Sysconfig::GetStateValue(GetId(), key);
        if (!registry.SetValue(FlyoutPath(), base, RegistryStore::Value::ExpandString(value.utf8_string()))) {
            wxLogError("SystemConfigPowerScheme::Restore: the flyout value %s cannot be written back", base);
            result = 1;
        }
    }
    return result;
}
