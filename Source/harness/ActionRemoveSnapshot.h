#pragma once

#include "harness/ActionCleanPrefetchFolder.h"

/// Removes the prefetch snapshots of the run ("<APPDATA>/Halvren/Prefetch" with everything
/// below it), then the product folder "<APPDATA>/Halvren" when nothing else is left in it.
/// Links are removed, never followed. Always status 0.
class ActionRemoveSnapshot : public ActionCleanPrefetchFolder {
public:
    ActionRemoveSnapshot(wxEvtHandler* owner, int32_t id);
    void DoWork() override;
};
