/*
 * Keeps the unknown request type as its own, so GetType is nonzero for the factory's check, and
 * answers 2002 with an error text.
 */
#include "harness/ActionInvalid.h"

#include "harness/ErrorTable.h"

#include <wx/log.h>

ActionInvalid::ActionInvalid(wxEvtHandler* owner, int32_t id, int32_t type) : ActionNormal(owner, id)
{
    m_type = type;
}

void ActionInvalid::DoWork()
{
    wxLogStatus("%s: Running action", "ActionInvalid::DoWork");
    SetStatus(ErrorTable::InvalidMessageId);
    SetErrorMessage("Invalid message id, actionfactory cannot create action");
}
