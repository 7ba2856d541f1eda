#pragma once

#include "harness/ActionNormal.h"

/// Answers a request that no action serves with status 2002.
class ActionInvalid : public ActionNormal {
public:
    ActionInvalid(wxEvtHandler* owner, int32_t id, int32_t type);

    void DoWork() override;
};
