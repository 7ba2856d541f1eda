#pragma once

#include "ActionRecord.h"

#include <optional>
#include <string>

namespace hostsim {

/// The run's place as the program tells it in "<host>/progress.log" (platform::HostRunProgress),
/// put into words for the terminal.
class RunProgress {
public:
    /// The path of the record in a host folder.
    static std::string Path(const std::string& hostRoot);

    /// For a step: "Productivity, iteration 2, step 5 of 12: <script>" (iteration 0 is the
    /// conditioning iteration; a section other than the scripts' is named before "step").
    /// For a countdown: "a window waits for an answer: <title>: <message> (<action> in 120 s)",
    /// the message on one line (e.g. the failure that a retry window will retry). For a notice:
    /// "the program says: <text>". For a window that waits until it is closed: "a window waits
    /// for the person to close it: <title>: <message>". Nothing for a line of another kind or
    /// with missing fields.
    static std::optional<std::string> Text(const ActionRecord::Line& line);

    /// The title of a window that waits until the person closes it, as the program wrote it;
    /// nothing for any other line.
    static std::optional<std::string> WaitingWindow(const ActionRecord::Line& line);
};

}  // namespace hostsim
