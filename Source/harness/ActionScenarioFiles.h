#pragma once

#include "harness/ActionNormal.h"

/// The common part of the actions on a scenario's sealed workload files (integrity check,
/// decryption, encryption): the scenario named by "scenario", the moving "Integrity check"
/// progress line, and "errormessage" in the response whenever there is one.
class ActionScenarioFiles : public ActionNormal {
public:
    ActionScenarioFiles(wxEvtHandler* owner, int32_t id, int32_t type);

    /// Reads "scenario".
    void ReadParameters(const MessageData& request) override;
    /// Adds "errormessage" whenever there is one.
    void WriteResults(MessageData& response) override;

protected:
    int32_t m_scenario = -1;
};
