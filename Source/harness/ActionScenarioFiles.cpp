/*
 * Shared base for the scenario-file actions: reads the scenario id (-1 until "scenario" is given),
 * starts a 2000-step progress line and adds any error message to the response.
 */
#include "harness/ActionScenarioFiles.h"

#include "database/Language.h"

ActionScenarioFiles::ActionScenarioFiles(wxEvtHandler* owner, int32_t id, int32_t type) : ActionNormal(owner, id)
{
    m_type = type;
    StartProgress(Language::Translate("Integrity check"), 2000);
}

void ActionScenarioFiles::ReadParameters(const MessageData& request)
{
    request.GetLong("scenario", m_scenario);
}

void ActionScenarioFiles::WriteResults(MessageData& response)
{
    Action::WriteResults(response);
    if (!GetErrorMessage().empty())
        response.SetString("errormessage", GetErrorMessage());
}
