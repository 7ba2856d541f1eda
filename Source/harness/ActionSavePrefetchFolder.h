#pragma once

#include "harness/ActionCleanPrefetchFolder.h"

/// With "saveprefetch", copies the prefetch folder into the snapshot of the group "group"
/// (the conditioning iteration's prefetch state, which the measured iterations restore).
/// Status 0; 1 when the copy failed.
class ActionSavePrefetchFolder : public ActionCleanPrefetchFolder {
public:
    ActionSavePrefetchFolder(wxEvtHandler* owner, int32_t id);

    /// Reads "restore", "group" and "saveprefetch".
    void ReadParameters(const MessageData& request) override;
    void DoWork() override;

private:
    bool m_savePrefetch = false;
};
