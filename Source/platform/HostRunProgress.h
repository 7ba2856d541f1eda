#pragma once

#include <cstdint>
#include <string>

namespace platform {

/// Where a run on a simulated machine is, for the person who watches it: with BENCHMARK_HOST
/// set, each call appends one line to "<host>/progress.log", in the format of the host's
/// record of actions (see HostMachineActions):
///
///     <time> TAB step TAB <scenario> TAB <iteration> TAB <section> TAB <step> TAB <steps> TAB <script>
///     <time> TAB countdown TAB <seconds> TAB <window>
///
/// On a real machine nothing is written, and callers skip whatever they would gather for it
/// (Enabled()). The lines are information only: written in one appending write without
/// fsync, and a line that cannot be written is dropped without a word.
class HostRunProgress {
public:
    /// True when a host folder stands in for the machine.
    static bool Enabled();

    /// A script starts: the step-th (from 1) of the section's steps of the scenario.
    static void Step(const std::string& scenario, int32_t iteration, const std::string& section, int32_t step,
                     int32_t steps, const std::string& script);

    /// A window starts a countdown that answers it when nobody does.
    static void Countdown(int32_t seconds, const std::string& window);

    /// The file the lines go to.
    static std::string Path();
};

}  // namespace platform
