/*
 * Defines the event type that tells the controller's owner a run has ended, with the event id
 * telling done from cancel.
 */
#include "controller/ControllerDoneEvent.h"

wxDEFINE_EVENT(SV_EVT_CONTROLLER_DONE, ControllerDoneEvent);

ControllerDoneEvent::ControllerDoneEvent(int id) : wxEvent(id, SV_EVT_CONTROLLER_DONE) {}
