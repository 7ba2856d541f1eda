#pragma once

#include "harness/MessageType.h"

#include <cstdint>

/// The ids of the controller's states, carried by StateChangedEvent. Done and cancel share one
/// id, so that neither can follow the other.
enum StateId : int32_t {
    STATE_READY = 0x10000001,
    STATE_CONNECTED = 0x10000002,
    STATE_VERIFY_CONFIG = 0x10000003,
    STATE_RECONNECT = 0x10000004,
    STATE_RUNNING = 0x10000005,
    STATE_BATTERY = 0x10000006,
    STATE_ERROR = 0x10000007,
    STATE_DONE = 0x10000009,
};

/// The id between error and done, which no state carries: cancel shares STATE_DONE. It is named
/// only because the status texts keep a "Cancel" tooltip for it; no run raises it.
constexpr int32_t STATE_CANCEL_UNUSED = 0x10000008;

/// The keys the states answer, and under which the controller keeps each state.
enum TransitionKey : int32_t {
    TRANSITION_STAY = 0x20000001,
    TRANSITION_READY = 0x20000002,
    TRANSITION_CONNECTED = 0x20000003,
    TRANSITION_VERIFY_CONFIG = 0x20000004,
    TRANSITION_RUNNING = 0x20000005,
    TRANSITION_BATTERY = 0x20000006,
    TRANSITION_RECONNECT = 0x20000007,
    TRANSITION_DONE = 0x20000008,
    TRANSITION_CANCEL = 0x20000009,
    TRANSITION_ERROR = 0x2000000B,
};

/// Event ids of the controller's event table and the results its windows give; its channel
/// endpoint's id is CONTROLLER_ENDPOINT_ID of the channel's own vocabulary.
enum ControllerEventId : int32_t {
    STATE_TIMER_ID = 2001,           // the states' own timers
    BATTERY_TIMER_ID = 3001,         // the battery poll
    SHUTDOWN_TIMER_ID = 4001,        // the wait for the shutdown at the end of a battery run
    DIALOG_EXIT_ID = 4003,           // a state's window has been left
    WINDOW_CONTINUE = 5100,
    WINDOW_CANCEL = 5101,
    WINDOW_STOPPED = 5115,           // a modal window ended by the program, not the user
};
