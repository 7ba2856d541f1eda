#pragma once

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>

/// The projects table: one row per benchmark run, with its name, chosen scenarios, iteration
/// count, test kinds, start and end, battery phase, the error that stopped it and its
/// validity. The newest project (the highest id) is the one that the windows, the upload and
/// the reports show.
class Project {
public:
    /// Resets the table class, which keeps no state (new ids come from the table itself): 0, or
    /// -1 when the projects cannot be counted.
    static int32_t CreateInstance();

    /// Creates the row of a new run started now (not valid, not submitted, no error, no end);
    /// the new id, or -1 on failure. The id follows the highest id in the table, so that the
    /// new run is always the newest project.
    static int32_t Insert(const wxString& name, int32_t iterations, const wxString& scenarioList, bool energyTest,
                          bool batteryTest);

    /// The number of projects; -1 on failure.
    static int32_t GetCount();
    /// The id of the newest project; 0 when there is none, -1 on failure.
    static int32_t GetMaxId();
    /// The names of all projects in the table's order.
    static wxArrayString GetNames();

    /// The project's name; empty when missing or on failure.
    static wxString GetName(int32_t id);
    /// The project's iteration count; 0 when missing, -1 on failure.
    static int32_t GetIterations(int32_t id);
    /// The chosen scenario abbreviations in stored order; empty when none or on failure.
    static wxArrayString GetScenarioList(int32_t id);
    /// The error number that stopped the run; 0 for none, -1 on failure.
    static int32_t GetErrorNumber(int32_t id);
    /// The text of that error; empty when none or on failure.
    static wxString GetErrorMessage(int32_t id);
    /// The end of the run; invalid while it has not ended or on failure.
    static wxDateTime GetEndTime(int32_t id);
    /// The start of the battery phase; invalid until it has begun or on failure.
    static wxDateTime GetBatteryStart(int32_t id);
    /// Whether the run's result was judged valid.
    static bool IsValid(int32_t id);
    /// Whether the run is a battery run.
    static bool IsBatteryTest(int32_t id);
    /// Whether the run measures energy.
    static bool IsEnergyTest(int32_t id);

    // Setters: 0, or -1 on failure; a project without a row changes nothing.

    /// Renames the project.
    static int32_t SetName(int32_t id, const wxString& name);
    /// Sets the iteration count.
    static int32_t SetIterations(int32_t id, int32_t iterations);
    /// Stores the scenario abbreviations joined with ",".
    static int32_t SetScenarioList(int32_t id, const wxArrayString& scenarios);
    /// Marks the run as an energy test or not.
    static int32_t SetEnergyTest(int32_t id, bool energyTest);
    /// Marks the run as a battery run or not.
    static int32_t SetBatteryTest(int32_t id, bool batteryTest);
    /// Marks the battery phase as ended or not.
    static int32_t SetBatteryDone(int32_t id, bool done);
    /// True once the battery run's charge reached its threshold.
    static bool IsBatteryDone(int32_t id);
    /// Records the validity verdict.
    static int32_t SetValid(int32_t id, bool valid);
    /// Records the reason of an invalid result; an empty text clears it (NULL).
    static int32_t SetValidDesc(int32_t id, const wxString& description);
    /// Records the error number that stopped the run.
    static int32_t SetErrorNumber(int32_t id, int32_t number);
    /// Records the text of that error.
    static int32_t SetErrorMessage(int32_t id, const wxString& message);
    /// Records error number and text together.
    static int32_t SetError(int32_t id, int32_t number, const wxString& message);
    /// Records the end of the run; an invalid date-time stores "not set".
    static int32_t SetEndTime(int32_t id, const wxDateTime& time);
    /// Records the start of the battery phase; an invalid date-time stores "not yet".
    static int32_t SetBatteryStart(int32_t id, const wxDateTime& time);
    /// Records the end of the battery phase; an invalid date-time stores "not set".
    static int32_t SetBatteryEnd(int32_t id, const wxDateTime& time);

    /// Judges the finished run: valid when it breaks none of the validity rules; otherwise
    /// records it invalid with the translated reason of the first rule it breaks. Defined with
    /// those rules in ProjectValidity.cpp.
    static bool Validate(int32_t id);

    Project() = delete;
};
