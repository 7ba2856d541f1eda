#pragma once

#include "PowerLoss.h"

#include <string>
#include <vector>

namespace killtest {

/// One power loss in a whole battery run on the simulated notebook, and what it did: the run
/// is played by the host simulator with tiny workloads and a fast drain, the machine loses power
/// at the chosen moment and is switched on again, and the finished run is held against what a
/// run must keep through a power loss.
class KillPoint {
public:
    struct Options {
        std::string host;       ///< a host folder, empty apart from what Run builds
        std::string install;    ///< the install copy the run may change; empty: a copy of source in the host
        std::string source;     ///< the assembled install to copy; empty: the build's
        std::string display;    ///< the X display for the program's windows
        double drainSeconds = 60;
        /// Only a guard against a run that hangs, never a measure: a whole run takes about two
        /// and a half minutes alone, and a run that kept progressing took over 900 s with fifteen
        /// of them under the sanitizers on six cores another build kept busy. 40 minutes: under a
        /// test command's time-out of 50 (ctest --timeout 3000), so that the point still reports.
        double timeoutSeconds = 2400;
        bool verbose = false;   ///< the simulator's progress on stdout
    };

    struct Verdict {
        hostsim::PowerLoss moment;
        bool reached = false;       ///< the power loss came before the run ended
        double lossAt = 0;          ///< seconds after the first start
        int events = 0;             ///< the moment's events in the whole run
        std::string statusAtLoss;   ///< the run's state when the power went
        int committedAtLoss = 0;    ///< measurement rows committed then
        std::string errorCode;      ///< of the report, empty when none
        double seconds = 0;         ///< the whole point's wall time
        std::vector<std::string> failures;
        std::vector<std::string> litter;  ///< stores' temporary files a loss mid-write left

        bool Passed() const { return failures.empty(); }
        /// One line: PASS or FAIL, the moment, where it hit, and the failures (and litter).
        std::string Summary() const;
    };

    /// Builds the host folder, sets BENCHMARK_HOST and BENCHMARK_DIR for this process (the
    /// simulator and its checks read them), plays the run and checks it.
    static Verdict Run(const hostsim::PowerLoss& moment, const Options& options);

    /// count moments spread over the whole run: times, writes to the database, the recorded
    /// actions of the configuration's save and restore, and the report; the same list every time.
    static std::vector<hostsim::PowerLoss> Spread(int count);
};

}  // namespace killtest
