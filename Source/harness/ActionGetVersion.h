#pragma once

#include "harness/ActionNormal.h"

/// Answers the product's version from the product settings.
class ActionGetVersion : public ActionNormal {
public:
    ActionGetVersion(wxEvtHandler* owner, int32_t id);

    /// Adds "version".
    void WriteResults(MessageData& response) override;
    void DoWork() override;

private:
    wxString m_version;
};
