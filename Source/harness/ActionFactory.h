#pragma once

#include "harness/MessageData.h"

#include <wx/event.h>

#include <cstdint>

class Action;

/// Builds the action that serves a request, as RequestTable says.
class ActionFactory {
public:
    /// A new action for the request (owned by the caller) that has read its parameters and got
    /// the debug flag; nullptr when none can be built. A type outside the table gets an
    /// ActionInvalid, which answers 2002.
    static Action* Create(const MessageData& request, wxEvtHandler* owner, int32_t id, bool debug);
};
