#pragma once

#include "platform/Process.h"

#include <string>
#include <utility>
#include <vector>

/// The environment in which the runner starts a workload script.
///
/// The workloads obey four switches that exist for their tests: SV_WORKLOAD_SCALE (less work),
/// SV_MEASURE_LOG (timings written to a file instead of the database), SV_WORK_DIR (the data
/// elsewhere) and SV_FAIL_ONCE (one failure made on purpose). Left in the shell that starts a real run they would make its scores worthless,
/// so a script receives them only while a host folder (BENCHMARK_HOST) stands in for the
/// machine; on the real machine they are taken out of its environment.
class ScriptEnvironment {
public:
    /// The names of the workloads' test switches.
    static const std::vector<std::string>& TestSwitches();

    /// Sets up options for a script: the run's variables added to this program's environment,
    /// the test switches removed on the real machine. The log says when the switches are
    /// obeyed (a reduced scale makes timings that do not score the machine) and when they are
    /// ignored.
    static void Apply(std::vector<std::pair<std::string, std::string>> variables,
                      platform::ProcessOptions& options);

    ScriptEnvironment() = delete;
};
