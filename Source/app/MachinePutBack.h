#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

/// Puts the machine back from a run that cannot go on because its database cannot be used
/// (missing, not opened, damaged): only what the run keeps outside the database can be put
/// back, and that is done before anything waits for a person, so that a machine is never left
/// cut off from its network behind a message box.
///
/// What is put back, in this order: the network (the run's firewall block, then the wired
/// interfaces the run took off their networks), the power plan's effect (the sleep locks, the
/// screen saver, display power saving and backlight as the run found them), the desktop's
/// notification banners, the display's power, and the auto-start entry that would start the
/// program again at every log-in. What the run keeps its former values of only in the database
/// (the power scheme, the services and timers of the automatic-updates item) stays as the run
/// set it; LeftAsTheRunSetIt says which of it is, and how a person puts it back.
///
/// It also finishes, at a later start, a put-back that a run's end could not finish
/// (FinishPending), and says at that end that the next start will (TellPending).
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

    /// What a run changes whose former values only the database keeps, so that Run cannot put
    /// it back, and that is still as a run sets it, read without the database: the run's own
    /// power scheme active in the program's power schemes (with the run's sleep, display and
    /// battery-saver values), the services and timers that the automatic-updates item stops.
    /// One sentence each, naming it and the commands that put it back on Debian. Only reads: a
    /// store that does not exist is not made.
    static wxArrayString LeftAsTheRunSetIt();

    /// What a start did about a put-back that a run's end could not finish.
    struct Finish {
        bool pending = false;  // a put-back waited
        bool done = false;     // everything is back now
        bool waits = false;    // still not back for lack of storage: it waits for the next start
        wxString text;         // what the person was told
    };

    /// A run's end that could not put the machine's configuration back (its disk full, say)
    /// keeps the saved configuration marked pending and its auto-start entry, so that the next
    /// log-in starts the program: with no run under way, this puts that configuration back with
    /// the run's items and says so on standard error, in the log and in a simulated run's
    /// progress. Once it is back, the entry goes. When it still cannot be put back for lack of
    /// storage, the mark and the entry stay and the next start tries again; for any other cause
    /// no later start could do better, so the mark and the entry go (the saved values stay for
    /// the next run's end). Only for the one copy of the program; nothing when none is pending.
    static Finish FinishPending();

    /// At the end of a run: says (standard error, log, a simulated run's progress) that the
    /// machine could not be put back whole and that the next start does it; nothing when no
    /// put-back is pending.
    static void TellPending();

    MachinePutBack() = delete;
};
