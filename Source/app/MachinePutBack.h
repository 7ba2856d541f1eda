#pragma once

#include <wx/arrstr.h>

/// Puts the machine back from a run that cannot go on because its database cannot be used
/// (missing, not opened, damaged): only what the run keeps outside the database can be put
/// back, and that is done before anything waits for a person, so that a machine is never left
/// cut off from its network behind a message box.
///
/// What is put back, in this order: the network (the run's firewall block, then the wired
/// interfaces the run took off their networks), the power plan's effect (the sleep locks, the
/// screen saver, display power saving and backlight as the run found them), the desktop's
/// notification banners, the display's power, and the auto-start entry that would start the
/// program again at every log-in. The values the run saved in the database (the power
/// scheme's, services', ...) stay as the run set them.
class MachinePutBack {
public:
    struct Result {
        bool runFound = false;  // the machine carried a run's traces
        wxArrayString left;     // what could not be put back
    };

    /// True when the machine carries a run's traces: its auto-start entry, its network block or
    /// the record of it, its record of the interfaces it took off, its power plan's record, or
    /// its record of the desktop's notification setting.
    static bool RunLeftTraces();

    /// Puts back what a run left, when the machine carries a run's traces; nothing is changed
    /// otherwise. Only for the one copy of the program: another copy's run is not its to end.
    static Result Run();

    MachinePutBack() = delete;
};
