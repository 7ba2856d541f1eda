#pragma once

#include "harness/ActionNormal.h"

/// Answers whether the program runs with the administrator's rights (effective user id 0).
class ActionAdminCheck : public ActionNormal {
public:
    ActionAdminCheck(wxEvtHandler* owner, int32_t id);

    /// Adds "admin".
    void WriteResults(MessageData& response) override;
    void DoWork() override;

private:
    bool m_admin = false;
};
