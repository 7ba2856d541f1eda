#pragma once

#include "harness/ActionNormal.h"

/// Tells whether a volume with the given label (the workload disc) is present:
/// "volumestatus" 0 or 1027. The action itself always answers status 0.
class ActionVolumeCheck : public ActionNormal {
public:
    ActionVolumeCheck(wxEvtHandler* owner, int32_t id);

    /// Reads "label".
    void ReadParameters(const MessageData& request) override;
    /// Adds "volumestatus".
    void WriteResults(MessageData& response) override;
    /// Does nothing: the check is short and always answers.
    void Halt() override;
    void DoWork() override;

    /// Looks the label up among the machine's volumes.
    void CheckVolume();

private:
    wxString m_label;
    int32_t m_volumeStatus = 0;
};
