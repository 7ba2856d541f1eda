#pragma once

#include "harness/ActionNormal.h"

/// Switches the desktop and the document programs to the dark theme when the newest project's
/// system configuration asks for it ("EnableDarkMode"), and records the resulting theme state
/// in the run's stored system description. Always status 0.
class ActionSetUIMode : public ActionNormal {
public:
    ActionSetUIMode(wxEvtHandler* owner, int32_t id);
    void DoWork() override;

private:
    // Appends the theme state to the project's stored description.
    void RecordDarkMode(int32_t projectId);
};
