/*
 * Answers the admin-check request. DoWork records the result of IsUserInAdminGroup and sets status
 * 0, and WriteResults adds that answer as "admin" after the base fields.
 */
#include "harness/ActionAdminCheck.h"

#include "common/WindowsVersion.h"
#include "harness/MessageType.h"

#include <wx/log.h>

ActionAdminCheck::ActionAdminCheck(wxEvtHandler* owner, int32_t id) : ActionNormal(owner, id)
{
    m_type = MSG_ADMIN_CHECK;
}

void ActionAdminCheck::WriteResults(MessageData& response)
{
    Action::WriteResults(response);
    response.SetBool("admin", m_admin);
}

void ActionAdminCheck::DoWork()
{
    wxLogStatus("%s: Running action", "ActionAdminCheck::DoWork");
    m_admin = IsUserInAdminGroup();
    SetStatus(0);
}
