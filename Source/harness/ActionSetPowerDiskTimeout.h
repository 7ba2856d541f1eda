#pragma once

#include "harness/ActionPowerTimeout.h"
#include "harness/MessageType.h"

/// Writes the active power scheme's AC disk time-out.
class ActionSetPowerDiskTimeout : public ActionPowerTimeout {
public:
    ActionSetPowerDiskTimeout(wxEvtHandler* owner, int32_t id)
        : ActionPowerTimeout(owner, id, MSG_SET_POWER_DISK_TIMEOUT, Kind::Disk, true, "ActionSetPowerDiskTimeout::DoWork")
    {
    }
};
