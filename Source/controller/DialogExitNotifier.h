#pragma once

#include <wx/event.h>

/// The way a modeless run window tells its owner (the controller) that it has been left: one
/// menu command 4003, queued, so that the owner handles it after the window's own handler has
/// returned. Only the first exit is sent: a second one (Cancel pressed in the same moment as the
/// power supply was pulled) would reach an owner that has already deleted the window.
class DialogExitNotifier {
public:
    explicit DialogExitNotifier(wxEvtHandler* owner) : m_owner(owner) {}

    /// Queues the exit command at the owner unless one was queued before; false when nothing
    /// was queued (no owner, or a second exit).
    bool Notify();
    /// True once an exit has been queued (or attempted without an owner).
    bool HasExited() const { return m_exited; }

private:
    wxEvtHandler* m_owner;
    bool m_exited = false;
};
