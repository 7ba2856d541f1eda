#pragma once

#include "harness/ScriptProcess.h"

#include <wx/event.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>

namespace platform {
class ChildWatchSet;
}

/// Starts the workload scripts of a section: the command text of the database becomes an
/// argument vector of a program inside the install (no shell), the script runs in its own
/// folder as the leader of its own process group with the run's context in its environment,
/// and its end is watched in the section's watch set.
class ScriptLauncher {
public:
    /// The run's context that each script is told.
    struct Context {
        int32_t projectId = 0;
        int32_t scenarioId = 0;
        int32_t iteration = 0;
        int32_t retry = 0;
        wxString section;
    };

    /// Scripts whose time-out timers report to owner and whose ends are watched in watch.
    ScriptLauncher(wxEvtHandler* owner, platform::ChildWatchSet& watch);

    /// Starts script id (its name and its command text) with $IPADDRESS standing for
    /// wirelessIpAddress; the running script, or null when it cannot be started (logged).
    std::unique_ptr<ScriptProcess> Start(int32_t id, const wxString& name, const wxString& executable,
                                         const wxString& wirelessIpAddress, const Context& context) const;

private:
    wxEvtHandler* m_owner;
    platform::ChildWatchSet& m_watch;
};
