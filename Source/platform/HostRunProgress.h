#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

/// Where a run on a simulated machine is, for the person who watches it: with BENCHMARK_HOST
/// set, each call appends one line to "<host>/progress.log", in the format of the host's
/// record of actions (see HostMachineActions):
///
///     <time> TAB step TAB <scenario> TAB <iteration> TAB <section> TAB <step> TAB <steps> TAB <script>
///     <time> TAB countdown TAB <seconds> TAB <window> TAB <message> TAB <action>
///     <time> TAB notice TAB <text>
///     <time> TAB waits TAB <window> TAB <message>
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

    /// A window starts a countdown that answers it when nobody does: its title, the message it
    /// shows (what it waits for) and what it does when the count runs out.
    static void Countdown(int32_t seconds, const std::string& window, const std::string& message = {},
                          const std::string& action = {});

    /// A window without a countdown is on screen and waits until the person closes it: its
    /// title and what it says.
    static void Waits(const std::string& window, const std::string& message);

    /// Something the program tells the person who started it on its standard error (which a
    /// simulated machine keeps in its log), such as a run going on without its energy test.
    static void Notice(const std::string& text);

    /// The file the lines go to; none on a real machine, whose root is no place for them.
    static std::optional<std::string> Target();
};

}  // namespace platform
