#pragma once

#include <wx/string.h>

#include <cstdint>

/// The run status, stored as its text under the state key "status".
enum RunStatus : int32_t {
    RunStatusNewRun = 0,       // "newrun": no run in progress
    RunStatusCompleted = 1,    // "completed": the run has ended
    RunStatusUnknown = 2,      // "unknown": a run is in progress and no restart is expected
    RunStatusResume = 3,       // "resume": a restart of the machine is expected
    RunStatusCanceled = 4,     // "canceled": the user stopped the run
    RunStatusBatteryDone = 5,  // "batterydone": the battery reached its threshold
};

/// The keys that a run keeps across sleeps, reboots and the shutdown at the end of a battery
/// run (table state: status, project, aggregation step, iteration, retries, script counts,
/// checkpoint, verification flag). Every key has a row in the shipped database; this class
/// only updates values, so writing a key without a row stores nothing and still succeeds.
class State {
public:
    virtual ~State() = default;

    /// The value of the key; empty when the key has no row, its value is NULL or the read fails.
    static wxString GetValue(const wxString& key);

    /// The value as a signed decimal integer (text without a number reads 0); -1 when empty.
    static int32_t GetInt(const wxString& key);

    /// True exactly when the value is "1" or "TRUE".
    static bool GetBool(const wxString& key);

    /// The run status whose text equals the stored status exactly; RunStatusUnknown for any
    /// other text, an empty one included.
    static RunStatus GetStatus();

    /// Stores the value of the key; 0, or -1 when the statement fails.
    static int SetValue(const wxString& key, const wxString& value);

    /// SetValue of the integer in decimal.
    static int SetInt(const wxString& key, int32_t value);

    /// SetValue of "status" with the status's text.
    static int SetStatus(RunStatus status);

    /// Clears every key but "status" (to NULL), sets "status" to "newrun" and
    /// "verification_step_completed" to 0; 0, or 1 when a statement fails (the rest is not run).
    static int ResetForNewRun();

    /// The text stored for a run status ("newrun", "completed", ...); empty for an unknown id.
    static wxString GetStatusName(RunStatus status);

    /// Replaces the instance; 0.
    static int CreateInstance();

private:
    static State* instance;
};
