#include "controller/DialogExitNotifier.h"

#include "controller/ControllerTypes.h"

bool DialogExitNotifier::Notify()
{
    if (m_exited)
        return false;
    m_exited = true;
    if (!m_owner)
        return false;
    // Queued, never processed at once: the owner closes and deletes the window in its handler.
    wxCommandEvent exit(wxEVT_MENU, DIALOG_EXIT_ID);
    m_owner->AddPendingEvent(exit);
    return true;
}
