/*
 * Keeps the display idle time-outs of the active power scheme. Save reads the AC and DC values,
 * Write stores new ones and reapplies the scheme, and Restore writes the saved pair back through
 * Write.
 */
#include "harness/DisplayTimeouts.h"

#include "harness/Action.h"
#include "platform/MachineActions.h"
#include "platform/PowerSchemeStore.h"
#include "platform/PowerSupply.h"

#include <string>

void DisplayTimeouts::Save()
{
    using Store = platform::PowerSchemeStore;
    Store store;
    std::string scheme;
    // Zeroed first, so with no active scheme a later Restore writes 0 for both sources.
    m_savedAc = 0;
    m_savedDc = 0;
    if (!store.GetActiveScheme(scheme))
        return;
    store.ReadValue(scheme, Store::DisplaySubgroup, Store::DisplayIdle, platform::PowerSource::AC, m_savedAc);
    store.ReadValue(scheme, Store::DisplaySubgroup, Store::DisplayIdle, platform::PowerSource::DC, m_savedDc);
}

void DisplayTimeouts::Write(uint32_t ac, uint32_t dc)
{
    using Store = platform::PowerSchemeStore;
    Store store;
    std::string scheme;
    m_changed = true;
    if (!store.GetActiveScheme(scheme))
        return;
    store.WriteValue(scheme, Store::DisplaySubgroup, Store::DisplayIdle, platform::PowerSource::AC, ac);
    store.WriteValue(scheme, Store::DisplaySubgroup, Store::DisplayIdle, platform::PowerSource::DC, dc);
    // Making the scheme active again applies it: the display takes the value of the power
    // source the machine runs on.
    store.SetActiveScheme(scheme);
    // When the power source cannot be read, the AC value is the one applied.
    Action::Machine().SetDisplayIdleTimeout(platform::PowerSupply::AcOnline().value_or(true) ? ac : dc);
}

void DisplayTimeouts::Restore()
{
    Write(m_savedAc, m_savedDc);
    // Cleared after the call, because Write itself marks the time-outs as changed.
    m_changed = false;
}
