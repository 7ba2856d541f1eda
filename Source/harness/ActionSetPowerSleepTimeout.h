#pragma once

#include "harness/ActionPowerTimeout.h"
#include "harness/MessageType.h"

/// Writes the active power scheme's AC sleep time-out.
class ActionSetPowerSleepTimeout : public ActionPowerTimeout {
public:
    ActionSetPowerSleepTimeout(wxEvtHandler* owner, int32_t id)
        : ActionPowerTimeout(owner, id, MSG_SET_POWER_SLEEP_TIMEOUT, Kind::Sleep, true, "ActionSetPowerSleepTimeout::DoWork")
    {
    }
};
