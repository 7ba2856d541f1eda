#pragma once

#include "harness/ActionPowerTimeout.h"
#include "harness/MessageType.h"

/// Answers the active power scheme's AC sleep time-out.
class ActionGetPowerSleepTimeout : public ActionPowerTimeout {
public:
    ActionGetPowerSleepTimeout(wxEvtHandler* owner, int32_t id)
        : ActionPowerTimeout(owner, id, MSG_GET_POWER_SLEEP_TIMEOUT, Kind::Sleep, false, "ActionGetPowerSleepTimeout::DoWork")
    {
    }
};
