#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

/// The workload's description in the database: scenarios and their sub-scenarios, the timed
/// operations (opids) of each, the scripts a scenario plays, the encrypted workload files and
/// the expected digests of workload files. Read-only apart from the state of an encrypted file.
///
/// Scenario ids are positive; sub-scenario 0 is the scenario itself. Unless said otherwise an
/// integer read gives 0 when no row matches and -1 on failure, a text read an empty text, a
/// flag read true only for a stored "1" or "TRUE". Scripts, encrypted files and digests are
/// walked in ascending id with First/Next pairs that end at 0 (and at -1 on failure).
class Scenario {
public:
    /// Resets the table class: it keeps no state, so there is nothing to do; 0.
    static int32_t CreateInstance() { return 0; }

    /// The scenario id of an abbreviation; 0 when none, -1 on failure.
    static int32_t GetIdByAbbr(const wxString& abbr);
    /// The display name of a (sub-)scenario.
    static wxString GetName(int32_t scenarioId, int32_t subscenarioId);
    /// The abbreviation of a (sub-)scenario.
    static wxString GetAbbr(int32_t scenarioId, int32_t subscenarioId);
    /// The calibration value that turns a runtime into a score.
    static int32_t GetCalibration(int32_t scenarioId, int32_t subscenarioId);
    /// The energy calibration (above 0: counts in the overall energy); 0.0 when none, -1.0 on failure.
    static double GetEnergyCalibration(int32_t scenarioId, int32_t subscenarioId);
    /// The number of timed operations expected of a (sub-)scenario.
    static int32_t GetOpCount(int32_t scenarioId, int32_t subscenarioId);
    /// The time-out of a scenario in seconds.
    static int32_t GetTimeout(int32_t scenarioId, int32_t subscenarioId);
    /// Whether the scenario is selected to run.
    static bool IsEnabled(int32_t scenarioId, int32_t subscenarioId);
    /// Whether the scenario counts in the overall scores.
    static bool IsUsedInOverall(int32_t scenarioId, int32_t subscenarioId);
    /// The abbreviations of the enabled scenarios.
    static wxArrayString GetEnabledAbbrs();
    /// The abbreviations of the scenarios that count in the overall scores.
    static wxArrayString GetOverallAbbrs();
    /// The number of sub-scenarios of a scenario.
    static int32_t GetSubscenarioCount(int32_t scenarioId);
    /// The sub-scenario ids of a scenario, in the table's order.
    static std::vector<int32_t> GetSubscenarioIds(int32_t scenarioId);

    /// The opids of a (sub-)scenario, as texts.
    static wxArrayString GetOpids(int32_t scenarioId, int32_t subscenarioId);
    /// The number of opids of a (sub-)scenario.
    static int32_t CountOpids(int32_t scenarioId, int32_t subscenarioId);
    /// The number of opids of the listed sub-scenarios together; 0 for an empty list.
    static int32_t CountSubscenarioOpids(int32_t scenarioId, const std::vector<int32_t>& subscenarioIds);

    /// The number of scripts of a scenario.
    static int32_t GetScriptCount(int32_t scenarioId);
    /// The number of scripts of a scenario's section.
    static int32_t GetScriptCount(int32_t scenarioId, const wxString& scriptType);
    /// The first script of a scenario's section ("initialize", "script", "verify"); 0 when none.
    static int32_t GetFirstScriptId(int32_t scenarioId, const wxString& scriptType);
    /// The script after id in the same section; 0 after the last.
    static int32_t GetNextScriptId(int32_t id, int32_t scenarioId, const wxString& scriptType);
    /// The program a script starts.
    static wxString GetScriptExecutable(int32_t id);
    /// The script's name.
    static wxString GetScriptName(int32_t id);
    /// The fixed pause after the script, ms.
    static int32_t GetScriptPause(int32_t id);
    /// The pause until this time after the section's start, ms.
    static int32_t GetScriptPauseUntil(int32_t id);
    /// The screen-off period after the script, ms.
    static int32_t GetScriptScreenOff(int32_t id);
    /// How long the screen stays on in a long pause, ms.
    static int32_t GetScriptScreenOn(int32_t id);
    /// Whether the script runs in the background.
    static bool IsScriptBackground(int32_t id);
    /// Whether the script runs alongside the next foreground script.
    static bool IsScriptConcurrent(int32_t id);

    /// The first encrypted file of a scenario; 0 when none.
    static int32_t GetFirstEncryptId(int32_t scenarioId);
    /// The scenario's encrypted file after id; 0 after the last.
    static int32_t GetNextEncryptId(int32_t id, int32_t scenarioId);
    /// The first encrypted file in this state, over all scenarios; 0 when none.
    static int32_t GetFirstEncryptIdByStatus(int32_t status);
    /// The encrypted file in this state after id; 0 after the last.
    static int32_t GetNextEncryptIdByStatus(int32_t id, int32_t status);
    /// The path of an encrypted file (with "%BENCHMARK_DIR%" references).
    static wxString GetEncryptPath(int32_t id);
    /// The kind of an encrypted file.
    static wxString GetEncryptType(int32_t id);
    /// Records the state of an encrypted file; 0 or -1.
    static int32_t SetEncryptFileStatus(int32_t id, int32_t status);

    /// The first digest row of a scenario; 0 when none.
    static int32_t GetFirstHashId(int32_t scenarioId);
    /// The scenario's digest row after id; 0 after the last.
    static int32_t GetNextHashId(int32_t id, int32_t scenarioId);
    /// The path of the file whose digest is expected.
    static wxString GetHashPath(int32_t id);
    /// The kind of digest.
    static wxString GetHashType(int32_t id);
    /// The expected digest.
    static wxString GetHash(int32_t id);

    Scenario() = delete;
};
