/*
 * Defines the state-changed event type and a constructor that stores the state entered.
 */
#include "controller/StateChangedEvent.h"

wxDEFINE_EVENT(SV_EVT_STATE_CHANGED, StateChangedEvent);

StateChangedEvent::StateChangedEvent(int32_t state, int id) : wxEvent(id, SV_EVT_STATE_CHANGED), m_state(state) {}
