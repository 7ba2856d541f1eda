/*
 * Turns a script's command text into an argument vector with ScriptCommand::Build. It then creates
 * a ScriptProcess whose timer reports to the owner and starts it in the program's folder, with the
 * run's context as SV_ variables. A started script is registered in the shared watch set by its
 * pid handle and pid. A failure at either step is logged and yields null.
 */
#include "harness/ScriptLauncher.h"

#include "harness/ScriptCommand.h"
#include "platform/ChildWatchSet.h"

#include <wx/log.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::string DecimalText(int32_t value)
{
    return std::to_string(value);
}

}  // namespace

ScriptLauncher::ScriptLauncher(wxEvtHandler* owner, platform::ChildWatchSet& watch)
    : m_owner(owner), m_watch(watch)
{
}

std::unique_ptr<ScriptProcess> ScriptLauncher::Start(int32_t id, const wxString& name, const wxString& executable,
                                                     const wxString& wirelessIpAddress, const Context& context) const
{
    const char* where = "ScriptLauncher::Start";
    std::vector<std::string> argv;
    wxString reason;
    // Build fills argv on success and reason on failure; reason goes into the log line.
    if (!ScriptCommand::Build(executable, wirelessIpAddress, argv, reason)) {
        wxLogError("%s: Failed to launch script %s: %s", where, name, reason);
        return nullptr;
    }
    auto record = std::make_unique<ScriptProcess>(m_owner, id, name);
    const std::vector<std::pair<std::string, std::string>> environment{
        {"SV_PROJECT_ID", DecimalText(context.projectId)},
        {"SV_SCENARIO_ID", DecimalText(context.scenarioId)},
        {"SV_ITERATION", DecimalText(context.iteration)},
        {"SV_RETRY", DecimalText(context.retry)},
        {"SV_SECTION", context.section.utf8_string()},
        {"SV_SCRIPT_ID", DecimalText(id)},
    };
    // A script that starts but cannot be added to the watch set is treated as a failed launch, and
    // its record is dropped on return.
    if (!record->Start(argv, ScriptCommand::ProgramFolder(argv), environment) ||
        !m_watch.Add(record->PidFd(), record->Pid())) {
        wxLogError("%s: Failed to launch script %s (%s)", where, name,
                   wxString::FromUTF8(record->Status().Describe()));
        return nullptr;
    }
    return record;
}
