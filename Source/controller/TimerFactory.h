#pragma once

#include "controller/ControllerTimer.h"

#include <wx/event.h>

#include <memory>

/// Makes the controller's timers. The program uses the toolkit's timers; tests install a
/// factory whose timers they fire themselves.
class TimerFactory {
public:
    virtual ~TimerFactory() = default;
    /// A stopped timer whose events go to owner with the id.
    virtual std::unique_ptr<ControllerTimer> Create(wxEvtHandler* owner, int32_t id) = 0;
    /// The factory of toolkit timers.
    static std::shared_ptr<TimerFactory> Toolkit();
};
