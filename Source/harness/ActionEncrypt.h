#pragma once

#include "harness/ActionScenarioFiles.h"

/// Puts every workload file that is in plain form (a row of `scenario_encrypt` with
/// `file_status` 1, of any scenario) back into its protected form from its kept "<file>.enc",
/// ending a program that still runs from it first. Status 0; 1033 when the rows cannot be read.
class ActionEncrypt : public ActionScenarioFiles {
public:
    ActionEncrypt(wxEvtHandler* owner, int32_t id);

    void DoWork() override;
};
