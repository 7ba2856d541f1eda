#pragma once

#include "harness/Action.h"

/// An action whose work runs on the GUI thread. By default Run does the work and ends the
/// action at once; an action that waits for programs or timers overrides Run and calls Done
/// itself when it has finished.
class ActionNormal : public Action {
public:
    ActionNormal(wxEvtHandler* owner, int32_t id);

    /// DoWork, then Done.
    void Run() override;

    /// Lets go of keyboard and mouse, marks the action halted, stops its timers and turns a
    /// still unfinished status into 2012. It does not end the work; actions that must stop
    /// their work override it.
    void Halt() override;

    /// True once the action has been halted.
    bool IsHalted() const { return m_halted; }

protected:
    bool m_halted = false;
};
