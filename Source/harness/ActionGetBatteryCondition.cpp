/*
 * Takes a fresh battery snapshot in DoWork and turns it into response keys in WriteResults. Run
 * ends the action itself.
 */
#include "harness/ActionGetBatteryCondition.h"

#include "common/BatteryDeviceList.h"
#include "harness/MessageType.h"

#include <wx/log.h>

ActionGetBatteryCondition::ActionGetBatteryCondition(wxEvtHandler* owner, int32_t id) : ActionNormal(owner, id)
{
    m_type = MSG_GET_BATTERY_CONDITION;
}

ActionGetBatteryCondition::~ActionGetBatteryCondition() = default;

// The request carries nothing that this action reads.
void ActionGetBatteryCondition::ReadParameters(const MessageData&) {}

void ActionGetBatteryCondition::Run()
{
    DoWork();
}

void ActionGetBatteryCondition::DoWork()
{
    wxLogStatus("%s: Running action", "ActionGetBatteryCondition::DoWork");
    // A new list on each run replaces any earlier snapshot.
    m_batteries = std::make_unique<BatteryDeviceList>();
    m_batteries->Update();
    SetStatus(0);
    Done();
}

void ActionGetBatteryCondition::WriteResults(MessageData& response)
{
    Action::WriteResults(response);
    // Before DoWork has run there is no snapshot, and only the base keys are written.
    if (!m_batteries)
        return;
    const int32_t count = m_batteries->GetCount();
    response.SetBool("plugged", m_batteries->IsOnAC());
    response.SetBool("battery", m_batteries->HasBattery());
    // Index 0 is the overall charge, and batteries are numbered 1 to count. With two batteries the
    // keys are percent1, wear1, percent2 and wear2.
    response.SetDouble("overallpercent", m_batteries->GetChargeRatio(0));
    response.SetInt("batterycount", count);
    for (int32_t n = 1; n <= count; ++n) {
        response.SetDouble(wxString::Format("%s%d", "percent", n), m_batteries->GetChargeRatio(n));
        response.SetDouble(wxString::Format("%s%d", "wear", n), m_batteries->GetWear(n));
    }
}
