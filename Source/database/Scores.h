#pragma once

#include <wx/string.h>

#include <cstdint>

/// The results of a run (table scores): each scenario's performance per iteration against its
/// calibration values, its energy per iteration, their means over the run, the overall
/// performance (a geometric mean over the sub-scenarios that count in the overall score), the
/// overall energy and the battery life in minutes.
///
/// Every computed result is also stored; a stored row of the same project, scenario,
/// sub-scenario, iteration and kind is replaced, never doubled, so that a result computed again
/// counts once. A negative result is a failure code; no result is ever NaN or infinite: a
/// score that cannot be computed (no rows, a zero runtime, a failed read) is a failure.
class Scores {
public:
    /// Resets the table class: it keeps no state, so there is nothing to do; 0.
    static int32_t CreateInstance() { return 0; }

    /// True when a computed result is a usable score: finite and above 0. Anything else is a
    /// failure (a run that ends with one records error 2020).
    static bool IsScore(double value);

    /// The summed durations of a (sub-)scenario's timed operations in the iteration, each from
    /// its highest retry; -1 for an iteration below 1, -7 when the sum is below 1 (no opids,
    /// no durations or a failed read).
    static int32_t GetRuntime(int32_t projectId, int32_t scenarioId, int32_t subscenarioId, int32_t iteration);

    /// The scenario's performance in the iteration: the geometric mean of its sub-scenarios'
    /// factors (calibration x 1000 / runtime), or the one factor of a scenario timed on its own
    /// operations; stores each sub-scenario's factor and the combined score (sub-scenario 0).
    /// -1 to -9 on failure.
    static double ComputeIterationPerformance(int32_t projectId, int32_t scenarioId, int32_t iteration);

    /// The scenario's energy in the iteration, at the retry of its last timed attempt; stored.
    /// -1 to -3 on failure.
    static double ComputeIterationEnergy(int32_t projectId, int32_t scenarioId, int32_t iteration);

    /// The mean iteration performance over the run, leaving out the last iteration of a run of
    /// several; stored. -1 to -3 on failure.
    static double ComputeScenarioPerformance(int32_t projectId, int32_t scenarioId);

    /// The mean iteration energy over every iteration of the run; stored. -1 to -3 on failure.
    static double ComputeScenarioEnergy(int32_t projectId, int32_t scenarioId);

    /// The overall performance: the geometric mean, over the sub-scenarios of the chosen
    /// scenarios that count in the overall score, of each sub-scenario's mean stored iteration
    /// score; stores those means and the result. With errorCheck, a project with a recorded
    /// error gets no overall score (-1). -1 to -3 on failure.
    static double ComputeOverallPerformance(int32_t projectId, bool errorCheck);

    /// The overall energy: the sum of the scenario energies of the chosen scenarios that count
    /// in the overall score and have an energy calibration; stored. -1 to -3 on failure.
    static double ComputeOverallEnergy(int32_t projectId);

    /// The battery life in minutes, from the first to the last battery sample (whole seconds);
    /// 0 without samples. Stored each time.
    static double ComputeBatteryLife(int32_t projectId);

    /// The battery life as display text ("2 hr 5 min", "45 min", or "--" below one minute);
    /// computes and stores it again.
    static wxString GetBatteryLifeText(int32_t projectId);

    // Readers of stored rows: the score of the last matching row, -1.0 when none matches,
    // -2.0 when the read fails.

    /// A sub-scenario's score in an iteration (sub-scenario 0: the scenario's combined score).
    static double GetSubscenarioIterationPerformance(int32_t projectId, int32_t scenarioId, int32_t iteration,
                                                     int32_t subscenarioId);
    /// A scenario's energy in an iteration.
    static double GetIterationEnergy(int32_t projectId, int32_t scenarioId, int32_t iteration);
    /// A scenario's mean performance over the run.
    static double GetScenarioPerformance(int32_t projectId, int32_t scenarioId);
    /// A scenario's mean energy over the run.
    static double GetScenarioEnergy(int32_t projectId, int32_t scenarioId);
    /// The project's overall performance.
    static double GetOverallPerformance(int32_t projectId);
    /// The project's overall energy.
    static double GetOverallEnergy(int32_t projectId);
    /// The project's battery life in minutes.
    static double GetOverallBatteryLife(int32_t projectId);

    /// Stores a sub-scenario's score in an iteration, replacing an earlier one; 0, or -1 on
    /// failure (also for a score that is not finite, which is never stored).
    static int32_t InsertSubscenarioIterationPerformance(int32_t projectId, int32_t scenarioId,
                                                         int32_t subscenarioId, int32_t iteration, double score);

    Scores() = delete;
};
