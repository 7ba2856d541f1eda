#pragma once

#include "harness/ActionNormal.h"

/// A point from which a failed run is retried: the controller records the position when it
/// sends the request, so the action itself only answers success.
class ActionCheckpoint : public ActionNormal {
public:
    ActionCheckpoint(wxEvtHandler* owner, int32_t id);
    void DoWork() override;
};
