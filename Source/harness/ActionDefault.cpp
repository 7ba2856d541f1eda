/*
 * Builds a pass-through action for the given request type; its work only logs and sets status 0.
 */
#include "harness/ActionDefault.h"

#include <wx/log.h>

ActionDefault::ActionDefault(wxEvtHandler* owner, int32_t id, int32_t type) : ActionNormal(owner, id)
{
    m_type = type;
}

void ActionDefault::DoWork()
{
    wxLogStatus("%s: Running action", "ActionDefault::DoWork");
    SetStatus(0);
}
