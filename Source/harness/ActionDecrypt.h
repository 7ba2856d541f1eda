#pragma once

#include "harness/ActionScenarioFiles.h"

/// Makes a scenario's sealed workload files usable: each file listed for the scenario in
/// `scenario_encrypt` keeps its encrypted form beside it ("<file>.enc") and is replaced by its
/// plain form, after the encrypted form's digest has matched `scenario_hash`. Files left plain
/// by an earlier run are put back first. Status 0; 1011 when a file cannot be kept, checked or
/// decrypted (every file is then back in its protected form); 1033 when the rows cannot be read.
/// A copy or decryption that fails because the storage failed (the disk full) also leaves its
/// cause as the platform::StorageFault, on which the controller stops the run instead of
/// taking the 1011 for a file that failed its check.
class ActionDecrypt : public ActionScenarioFiles {
public:
    ActionDecrypt(wxEvtHandler* owner, int32_t id);

    void DoWork() override;

private:
    // Decrypts one row's file; false on any failure (already logged).
    bool DecryptRow(int32_t id);
    // The scenario's recorded digest (type, value) of a file; false when none is recorded.
    bool FindDigest(const wxString& path, wxString& type, wxString& digest) const;
};
