/*
 * Binds the screen-saver get request to ActionPowerTimeout with the Screensaver kind, in the read
 * direction.
 */
#pragma once

#include "harness/ActionPowerTimeout.h"
#include "harness/MessageType.h"

/// Answers the screen saver's time-out.
class ActionGetScreensaverTimeout : public ActionPowerTimeout {
public:
    // false selects reading, so the response carries timeout.
    ActionGetScreensaverTimeout(wxEvtHandler* owner, int32_t id)
        : ActionPowerTimeout(owner, id, MSG_GET_SCREENSAVER_TIMEOUT, Kind::Screensaver, false, "ActionGetScreensaverTimeout::DoWork")
    {
    }
};
