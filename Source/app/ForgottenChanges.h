#pragma once

#include <wx/arrstr.h>

/// The run's changes to the machine that a restart or a power loss forgets, put back at each
/// start of a run under way before its next step.
///
/// A run goes on across restarts, but some of what it set lives only in the running system: the
/// firewall's block is a table of the kernel's, the wired interfaces are taken off their networks
/// by NetworkManager, which connects them again at boot, and the power plan's sleep locks and the
/// X server's screen saver and DPMS settings end with the process and the X server. Each is put
/// back only while the run's own record says it is in effect, in this order:
/// - the network block, from the configuration step that puts it in place until the restore that
///   lifts it (SystemConfigFirewallRules' record);
/// - the wired interfaces taken off their networks, from the step that takes them off until the
///   one that brings them back (ActionConfigureNetwork's record);
/// - the power plan's effect, from the configuration step until the restore (PowerPlanEffect's
///   record): its locks and the display settings.
/// Putting them back writes nothing of the program's: their records are there already, so a
/// full disk of the stores keeps none of them away and fails no run.
/// Everything else a run changes is kept on disk (power schemes, services' start types, timers,
/// registry values, the battery saver threshold, the auto-start entry) and outlasts a restart.
class ForgottenChanges {
public:
    struct Result {
        wxArrayString putBack;      // what was put back
        wxArrayString left;         // what could not be put back
        bool blockMissing = false;  // the run's network block is not in place
    };

    /// Puts back what the run's records say is in effect; each failure is logged.
    static Result PutBack();

    ForgottenChanges() = delete;
};
