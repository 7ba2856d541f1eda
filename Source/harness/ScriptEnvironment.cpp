/*
 * Prepares a script's environment from the run's variables and decides what happens to the four
 * test switches. On a simulated host they pass through and the log says they are obeyed. Otherwise
 * they are erased from the run's variables, listed as removed for the inherited environment, and
 * the log says they are ignored.
 */
#include "harness/ScriptEnvironment.h"

#include "platform/HostPaths.h"

#include <wx/log.h>

#include <algorithm>
#include <cstdlib>

const std::vector<std::string>& ScriptEnvironment::TestSwitches()
{
    // A function-local static is built once, on the first call, and shared afterwards; its order
    // sets the order of the names in the log line.
    static const std::vector<std::string> names{"SV_WORKLOAD_SCALE", "SV_MEASURE_LOG", "SV_WORK_DIR",
                                                   "SV_FAIL_ONCE"};
    return names;
}

void ScriptEnvironment::Apply(std::vector<std::pair<std::string, std::string>> variables,
                              platform::ProcessOptions& options)
{
    const char* where = "ScriptEnvironment::Apply";
    const std::vector<std::string>& switches = TestSwitches();
    const bool simulated = platform::HostPaths::IsSimulated();

    // The switches this program would pass on: its own, or the run's variables naming one.
    wxString present;
    // A run variable of the same name wins over this process's own value, even when it is empty.
    // For example, SV_WORKLOAD_SCALE="0.1" in variables with "1" in the environment logs "0.1".
    // Empty results are not listed.
    for (const std::string& name : switches) {
        const char* value = std::getenv(name.c_str());
        const auto given = std::find_if(variables.begin(), variables.end(),
                                        [&](const auto& variable) { return variable.first == name; });
        const std::string text = given != variables.end() ? given->second : value ? value : "";
        if (!text.empty())
            present += wxString::Format("%s%s=\"%s\"", present.empty() ? "" : ", ", name, wxString::FromUTF8(text));
    }

    if (!simulated) {
        // variables is a by-value parameter, so this erase changes only the copy that later
        // becomes options.environment.
        variables.erase(std::remove_if(variables.begin(), variables.end(),
                                       [&](const auto& variable) {
                                           return std::find(switches.begin(), switches.end(), variable.first) !=
                                                  switches.end();
                                       }),
                        variables.end());
        // Appends the names to removedEnvironment rather than replacing it, so entries already in
        // options are kept.
        options.removedEnvironment.insert(options.removedEnvironment.end(), switches.begin(), switches.end());
        if (!present.empty())
            wxLogWarning("%s: the workloads' test switches are ignored on the real machine: %s", where, present);
    } else if (!present.empty()) {
        wxLogMessage("%s: the workloads run with test switches (host folder %s): %s; work of another size "
                     "than the calibrated one does not score the machine",
                     where, wxString::FromUTF8(platform::HostPaths::HostRoot()), present);
    }
    // Replaces any earlier environment in options with the filtered or unfiltered run variables.
    options.environment = std::move(variables);
}
