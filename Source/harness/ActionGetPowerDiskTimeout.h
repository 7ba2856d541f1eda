#pragma once

#include "harness/ActionPowerTimeout.h"
#include "harness/MessageType.h"

/// Answers the active power scheme's AC disk time-out.
class ActionGetPowerDiskTimeout : public ActionPowerTimeout {
public:
    ActionGetPowerDiskTimeout(wxEvtHandler* owner, int32_t id)
        : ActionPowerTimeout(owner, id, MSG_GET_POWER_DISK_TIMEOUT, Kind::Disk, false, "ActionGetPowerDiskTimeout::DoWork")
    {
    }
};
