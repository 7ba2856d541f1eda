#pragma once

#include <wx/event.h>

class ControllerDoneEvent;
wxDECLARE_EVENT(SV_EVT_CONTROLLER_DONE, ControllerDoneEvent);

/// Posted to the controller's owner when a run has ended: id 1 by the done state, 2 by the
/// cancel state.
class ControllerDoneEvent : public wxEvent {
public:
    explicit ControllerDoneEvent(int id = 0);
    wxEvent* Clone() const override { return new ControllerDoneEvent(*this); }
};
