#pragma once

#include <wx/arrstr.h>
#include <wx/datetime.h>

#include <cstdint>

/// The measurement tables: the battery level of a battery run (one row per battery status
/// answer, the charge as a fraction from 0 to 1, stamped with local time to the second), the
/// durations of the workloads' timed operations and the energy of a scenario per iteration
/// and retry. Only battery rows are written here; the other two come from the workload side.
class Measure {
public:
    /// Resets the table class: it keeps no state, so there is nothing to do; 0.
    static int32_t CreateInstance() { return 0; }

    /// Stores one battery sample; 0, or -1 on failure.
    static int32_t InsertBattery(int32_t projectId, int32_t scenarioId, int32_t iteration, const wxDateTime& time,
                                 double level);

    /// Drops the project's newest battery sample again (all of its rows written in that same
    /// second); other projects' samples are never touched. 0, or -1 on failure.
    static int32_t DeleteLastBattery(int32_t projectId);

    /// The number of distinct battery levels stored for the project; -2 on failure.
    static int32_t CountDistinctBattery(int32_t projectId);

    /// The time of the project's oldest battery sample; invalid when there is none or on failure.
    static wxDateTime GetFirstBatteryTime(int32_t projectId);

    /// The time of the project's newest battery sample; invalid when there is none or on failure.
    static wxDateTime GetLastBatteryTime(int32_t projectId);

    /// The earliest (first true) or latest battery sample time of one scenario in one
    /// iteration; invalid when there is none or on failure.
    static wxDateTime GetIterationBatteryTime(int32_t projectId, int32_t scenarioId, int32_t iteration, bool first);

    /// How far the battery level fell during one scenario in one iteration: the highest minus
    /// the lowest sample (0.0 without samples); -2.0 on failure. The probe iteration is
    /// accepted for the callers' sake and does not change the result.
    static double GetIterationBatteryDrop(int32_t projectId, int32_t scenarioId, int32_t iteration,
                                          int32_t probeIteration);

    /// The energy of a scenario in an iteration and retry; -1.0 when there is none, -2.0 on
    /// failure (of several rows the last one counts).
    static double GetEnergy(int32_t projectId, int32_t scenarioId, int32_t iteration, int32_t retryCount);

    /// The highest retry count of the scenario's timed operations in the iteration; 0 when
    /// there are none, -2 on failure.
    static int32_t GetMaxRetry(int32_t projectId, int32_t scenarioId, int32_t iteration);

    /// The summed durations of the listed operations (decimal texts) in the iteration, each
    /// taken from its own highest retry (an operation without a duration there adds 0); 0 for
    /// an empty list, -1 when a retry count cannot be read, -2 when a duration cannot be read.
    /// The scenario id only names the scenario in the log.
    static int32_t GetOpidsRuntime(int32_t projectId, int32_t scenarioId, int32_t iteration,
                                   const wxArrayString& opids);

    /// The rows of the statement as CSV text, without a header line, each row ended by "\r\n";
    /// empty when there are none or the statement fails before its first row. Defined with the
    /// CSV rows in CsvExport.cpp.
    static wxString QueryCsv(const wxString& sql);

    Measure() = delete;
};
