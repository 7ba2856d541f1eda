#pragma once

// How every workload program reports what it measured and how it failed.
//
// Timings. Each timed operation (an opid, see Opids.h) is measured by the program itself with
// the monotonic clock and reported once per run, in whole MILLISECONDS (the unit of the
// calibration values), as soon as the operation has ended:
//
//     $BENCHMARK_DIR/bin/sorvane-measure time <opid> <milliseconds>
//
// started from an argument vector, never through a shell. <opid> is the operation's number in
// decimal (Opids.h; the database keeps opids as integers). The measurement tool stores the row
// in measure_performance for the run context that the logging library recorded. A duration
// below one millisecond is reported as 1: a runtime of 0 could not be scored.
//
// Script errors. A program that fails reports the error once through the tool,
//
//     $BENCHMARK_DIR/bin/sorvane-measure error <number> <message>
//
// writes the number (decimal, one line) to the file named by SV_RESULT_FILE when that variable
// is set, and exits with status 1. The numbers: 3000 the workload itself is broken (bad
// arguments, the measurement tool missing), 3001 a workload could not be initialised (its data
// could not be made, an application did not start), 4000 an operation failed while running or
// its results did not verify (worth a retry).
//
// Without a database. When SV_MEASURE_LOG names a file and BENCHMARK_HOST names a host folder
// (it is a test switch, see TestSwitch.h), nothing is run: each report is appended to that file
// as one line instead, "time <opid> <milliseconds>" or "error <number> <message>", so that tests
// and the calibration can read what a run reported.

#include <cstdint>
#include <string>

namespace workload {

/// The script-error numbers that the workload programs report.
namespace error {
constexpr int32_t Broken = 3000;
constexpr int32_t Initialize = 3001;
constexpr int32_t Run = 4000;
}  // namespace error

/// The reporting contract above; every workload program reports through it.
class Report {
public:
    /// Reports one operation's duration. Empty on success, else why it could not be stored;
    /// number then says which script error that is.
    static std::string Time(int32_t opid, int64_t milliseconds, int32_t& number);

    /// Reports a script error through the tool (or the log); false when that failed too.
    static bool Error(int32_t number, const std::string& message);

    /// Writes the error number to SV_RESULT_FILE when it is set; false when it could not.
    static bool ResultFile(int32_t number);

    /// The install folder (BENCHMARK_DIR, which the section scripts always set); empty when unset.
    static std::string BenchmarkDir();

private:
    static std::string AppendLog(const std::string& line);
    // Runs the tool; empty on success, else why, with number the script error that makes.
    static std::string RunTool(const std::string& verb, const std::string& first,
                               const std::string& second, int32_t& number);
};

}  // namespace workload
