#pragma once

#include "harness/ActionPowerTimeout.h"
#include "harness/MessageType.h"

/// Writes the active power scheme's AC display time-out.
class ActionSetPowerMonitorTimeout : public ActionPowerTimeout {
public:
    ActionSetPowerMonitorTimeout(wxEvtHandler* owner, int32_t id)
        : ActionPowerTimeout(owner, id, MSG_SET_POWER_MONITOR_TIMEOUT, Kind::Monitor, true, "ActionSetPowerMonitorTimeout::DoWork")
    {
    }
};
