#pragma once

#include "harness/ActionPowerTimeout.h"
#include "harness/MessageType.h"

/// Answers the active power scheme's AC display time-out.
class ActionGetPowerMonitorTimeout : public ActionPowerTimeout {
public:
    ActionGetPowerMonitorTimeout(wxEvtHandler* owner, int32_t id)
        : ActionPowerTimeout(owner, id, MSG_GET_POWER_MONITOR_TIMEOUT, Kind::Monitor, false, "ActionGetPowerMonitorTimeout::DoWork")
    {
    }
};
