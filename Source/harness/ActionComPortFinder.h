#pragma once

#include "harness/ActionNormal.h"

/// Looks for a serial (COM) port among the machine's devices and answers the first one's name
/// in "name" (empty when there is none). Always status 0.
class ActionComPortFinder : public ActionNormal {
public:
    ActionComPortFinder(wxEvtHandler* owner, int32_t id);

    /// Adds "name".
    void WriteResults(MessageData& response) override;
    void Halt() override;
    void DoWork() override;

    /// Finds the port's device name.
    void FindComPort();

private:
    wxString m_name;
};
