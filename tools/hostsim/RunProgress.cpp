#include "RunProgress.h"

namespace hostsim {

std::string RunProgress::Path(const std::string& hostRoot)
{
    return hostRoot + "/progress.log";
}

std::optional<std::string> RunProgress::Text(const ActionRecord::Line& line)
{
    const std::vector<std::string>& a = line.arguments;
    if (line.action == "step" && a.size() >= 6) {
        // scenario, iteration, section, step, steps, script
        std::string text = a[0] + ", " + (a[1] == "0" ? "conditioning iteration" : "iteration " + a[1]) + ", ";
        if (a[2] != "script")
            text += a[2] + " ";
        text += "step " + a[3];
        if (a[4] != "0" && a[4].rfind('-', 0) != 0)
            text += " of " + a[4];
        return a[5].empty() ? text : text + ": " + a[5];
    }
    if (line.action == "countdown" && a.size() >= 2) {
        const std::string text = "a window waits for its countdown (" + a[0] + " s)";
        return a[1].empty() ? text : text + ": " + a[1];
    }
    return std::nullopt;
}

}  // namespace hostsim
