#pragma once

#include "controller/ControllerTypes.h"

#include <wx/event.h>

class StateChangedEvent;
wxDECLARE_EVENT(SV_EVT_STATE_CHANGED, StateChangedEvent);

/// Raised through the controller's owner, synchronously, each time the controller enters a state.
class StateChangedEvent : public wxEvent {
public:
    explicit StateChangedEvent(int32_t state = 0, int id = 0);
    wxEvent* Clone() const override { return new StateChangedEvent(*this); }
    int32_t GetState() const { return m_state; }

private:
    int32_t m_state;
};
