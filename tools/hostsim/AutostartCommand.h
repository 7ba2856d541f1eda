#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hostsim {

/// What the desktop session would start at log-in for one autostart entry: its Exec key read
/// back into an argument vector by the rules of the freedesktop.org Desktop Entry format.
class AutostartCommand {
public:
    /// The arguments of an entry file's Exec key; nothing when the file is missing, has no
    /// Exec key, or the key cannot be read (an open quote, a field code we cannot fill).
    static std::optional<std::vector<std::string>> FromEntry(const std::string& entryPath);

    /// The arguments of an Exec value (string-value escapes, then quoting; "%%" is "%").
    static std::optional<std::vector<std::string>> Parse(const std::string& exec);
};

}  // namespace hostsim
