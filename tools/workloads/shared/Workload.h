#pragma once

// The frame of every workload program: "<program> <section>" runs one section's step
// ("prepare" for initialize, "run" for the script, "verify"), times its operations and reports
// them (Report.h), and turns a failure into the section's script-error number.
//
// Environment:
//   BENCHMARK_DIR      the install folder (the section scripts set it)
//   SV_WORKLOAD_SCALE  size of the work, 1 by default (what the calibration values were measured
//                      at); 0.02 makes every workload tiny for tests. Think times shrink with it.
//   SV_WORK_DIR        where the generated data lives; default "$BENCHMARK_DIR/Work". Each
//                      program has its own folder below it, e.g. "Productivity/Documents".
//   SV_MEASURE_LOG, SV_RESULT_FILE   see Report.h
//   SV_FAIL_ONCE       the path of a file: the first "run" section that removes it fails, so a
//                      test can show how a run recovers from one script failure.
// SV_WORKLOAD_SCALE, SV_WORK_DIR, SV_MEASURE_LOG and SV_FAIL_ONCE are test switches: they count
// only with BENCHMARK_HOST set (TestSwitch.h).

#include "shared/OpTimer.h"

#include <cstdint>
#include <functional>
#include <string>

namespace workload {

class Workload {
public:
    using Work = std::function<void(Workload&)>;

    /// Runs the section that argv[1] names: "prepare" (the initialize section; a failure is
    /// error 3001), "run" (the script section) or "verify" (a failure of either is error 4000),
    /// with the data folder folder (relative to the data root, e.g. "Productivity/Documents").
    /// Returns the program's exit status.
    static int Main(int argc, char** argv, const char* folder, const Work& prepare, const Work& run,
                    const Work& verify);

    /// The size factor of the work (SV_WORKLOAD_SCALE), within [0.001, 10].
    double Scale() const { return scale_; }

    /// A count of things: base × scale, at least min.
    int64_t Count(int64_t base, int64_t min = 1) const;

    /// A length of an area's side (pixels): shrinks with the square root of scales below 1, so
    /// the area shrinks with the scale; scales above 1 add things, not size.
    int64_t Side(int64_t base, int64_t min = 16) const;

    /// The program's data folder (it exists once Fresh() or prepare made it).
    const std::string& Dir() const { return dir_; }

    /// A path inside the data folder.
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    /// Empties the data folder, or makes it; prepare starts with it. Refuses a folder that the
    /// workloads did not make, so a mistaken SV_WORK_DIR never deletes anyone's files.
    void Fresh() const;

    /// Waits as a user thinks between operations: base milliseconds, shorter at small scales.
    /// Sleeps; never spins.
    void Think(int32_t milliseconds) const;

    /// Times the work as operation opid and reports it.
    void Timed(int32_t opid, const std::function<void()>& work) const;

    /// Reports an operation timed in stretches.
    void Record(int32_t opid, const OpTimer& timer) const;

private:
    double scale_ = 1.0;
    std::string dir_;
};

}  // namespace workload
