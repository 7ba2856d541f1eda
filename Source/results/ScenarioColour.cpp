/*
 * Maps a scenario's stored name (language 0) to its fixed chart colour, and answers empty text for
 * any name it does not list.
 */
#include "results/ScenarioColour.h"

#include "database/Scenario.h"

namespace Results {

wxString GetScenarioColour(int scenarioId)
{
    const wxString name = Scenario::GetName(scenarioId, 0);
    if (name == "Productivity")
        return "#f5a623";
    if (name == "Creativity")
        return "#737cb3";
    if (name == "Responsiveness")
        return "#4ad09a";
    return wxString();
}

}  // namespace Results
