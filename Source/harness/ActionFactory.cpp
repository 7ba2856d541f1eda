/*
 * Looks the request type up in RequestTable and builds its action. It then feeds the action the
 * request's parameters and the debug flag before giving ownership to the caller.
 */
#include "harness/ActionFactory.h"

#include "harness/Action.h"
#include "harness/ActionInvalid.h"
#include "harness/RequestTable.h"

#include <wx/log.h>

#include <memory>

Action* ActionFactory::Create(const MessageData& request, wxEvtHandler* owner, int32_t id, bool debug)
{
    const int32_t type = request.GetType();
    const RequestTable::Row* row = RequestTable::Find(type);
    std::unique_ptr<Action> action;
    // A table row without a create function yields no action, and nullptr is returned after the
    // log.
    if (!row)
        action = std::make_unique<ActionInvalid>(owner, id, type);
    else if (row->create)
        action.reset(row->create(owner, id, type, debug));
    else
        wxLogError("%s: no action is built for %s, message number: %d", "ActionFactory::Create",
                   row->className, type);
    if (!action)
        return nullptr;

    // An action that left its type 0 is rejected; the unique_ptr deletes it on return.
    if (action->GetType() == 0) {
        wxLogError("%s: Generated Action with invalid message type, message number: %d",
                   "ActionFactory::Create", type);
        return nullptr;
    }
    action->ReadParameters(request);
    action->SetDebug(debug);
    // Ownership passes to the caller only after every check has passed.
    return action.release();
}
