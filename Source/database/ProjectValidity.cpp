#include "database/ProjectValidity.h"

#include "common/ErrorNumbers.h"
#include "database/DatabaseKeys.h"
#include "database/Language.h"
#include "database/Project.h"
#include "database/Scenario.h"
#include "database/Scores.h"
#include "database/Settings.h"
#include "database/TableQuery.h"

using Setting = DatabaseKeys::Setting;

namespace {

// The English reason of the first rule that the project breaks; empty when it breaks none.
// The reasons are also the keys of their translations.
wxString FirstBrokenRule(int32_t id)
{
    // A failed read counts as a recorded error.
    if (TableQuery::Int("SELECT error_number FROM project WHERE id = ?1", {id}, 0, -1) != 0)
        return "Error occurred";
    if (IsDatabaseModified())
        return "Modified database";
    if (Settings::GetBool(Setting::NoSystemInformation, id))
        return "No system information";
    if (!(Scores::GetOverallPerformance(id) > 0.0))
        return "Invalid overall performance score";
    for (const wxString& abbr : Scenario::GetOverallAbbrs()) {
        const int32_t scenarioId = Scenario::GetIdByAbbr(abbr);
        if (scenarioId < 0 || !Scenario::IsEnabled(scenarioId, 0))
            return "Not all scenarios enabled";
    }
    if (Settings::GetBool(Setting::NoReboot, id))
        return "No reboots enabled";
    if (Settings::GetBool(Setting::BatterySaverStatus, id) && Settings::GetInt(Setting::BatterySaverThreshold, id) < 100)
        // Both percent signs belong to the stored reason and its translation key.
        return "The battery saver threshold percentage was set to less than 100%%";
    if (!Settings::GetBool(Setting::SysinfoValid, id)) {
        Project::SetError(id, ErrorNumbers::SystemConfigUnreadable, wxString());
        return "Error reading sysinfo";
    }
    return wxString();
}

}  // namespace

bool IsDatabaseModified()
{
    return TableQuery::Int("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'modified'", {}, 1,
                           -1) != 0;
}

bool Project::Validate(int32_t id)
{
    const wxString reason = FirstBrokenRule(id);
    if (reason.empty()) {
        // A valid result keeps whatever reason text the project held.
        SetValid(id, true);
        return true;
    }
    SetValid(id, false);
    SetValidDesc(id, Language::Translate(reason));
    return false;
}
