#pragma once

#include <string>

namespace workload {

/// The switches that make the workloads fit for their tests: SV_WORKLOAD_SCALE (less work),
/// SV_MEASURE_LOG (timings to a file instead of the database), SV_WORK_DIR (the data
/// elsewhere) and SV_FAIL_ONCE (one failure on purpose). A switch left in the shell of a real
/// run would make its scores worthless or lose its timings, so a switch counts only while a
/// host folder (BENCHMARK_HOST) stands in for the machine; on the real machine it is ignored,
/// and said so once on the standard error stream.
class TestSwitch {
public:
    /// The switch's value, or empty when it is unset, empty or ignored.
    static std::string Get(const char* name);

    TestSwitch() = delete;
};

}  // namespace workload
