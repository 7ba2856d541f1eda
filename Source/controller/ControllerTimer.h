#pragma once

#include <cstdint>

/// A one-shot timer of the controller or one of its states. When it fires, its owner receives
/// a timer event with the timer's id, as from a toolkit timer. Made by a TimerFactory, so that
/// tests can fire the timers by hand instead of waiting.
class ControllerTimer {
public:
    virtual ~ControllerTimer() = default;
    /// Starts (or restarts) the timer to fire once after the given milliseconds.
    virtual bool Start(int32_t milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    virtual int32_t GetId() const = 0;
};
