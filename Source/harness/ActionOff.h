#pragma once

#include "harness/ActionNormal.h"

/// Powers the machine off. It answers first; the power-off is its post-work.
class ActionOff : public ActionNormal {
public:
    ActionOff(wxEvtHandler* owner, int32_t id);

    void DoWork() override;
    /// Powers the machine off.
    void PostWork() override;
};
