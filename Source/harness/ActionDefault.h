#pragma once

#include "harness/ActionNormal.h"

/// Serves the requests that only mark a point of the run (iteration begin and end, retry,
/// battery): it succeeds at once.
class ActionDefault : public ActionNormal {
public:
    ActionDefault(wxEvtHandler* owner, int32_t id, int32_t type);

    void DoWork() override;
};
