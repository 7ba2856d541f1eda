#pragma once

#include "harness/ActionScenarioFiles.h"

/// Checks that a scenario's workload files are unchanged: each file listed for it in
/// `scenario_hash` must have exactly the stored digest. Status 0; 1010 for a file whose digest
/// is missing or differs (the log names it); 1034 when the rows cannot be read. A debugging run
/// skips the check.
class ActionCheckSecurity : public ActionScenarioFiles {
public:
    ActionCheckSecurity(wxEvtHandler* owner, int32_t id, bool debug);

    void DoWork() override;
};
