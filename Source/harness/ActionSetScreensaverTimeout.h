/*
 * Sets up the shared power time-out action to write the screensaver time-out, passing true and its
 * own log tag.
 */
#pragma once

#include "harness/ActionPowerTimeout.h"
#include "harness/MessageType.h"

/// Writes the screen saver's time-out.
class ActionSetScreensaverTimeout : public ActionPowerTimeout {
public:
    ActionSetScreensaverTimeout(wxEvtHandler* owner, int32_t id)
        : ActionPowerTimeout(owner, id, MSG_SET_SCREENSAVER_TIMEOUT, Kind::Screensaver, true, "ActionSetScreensaverTimeout::DoWork")
    {
    }
};
