/*
 * Reads the battery state once, or with waitforunplug keeps polling on a one-second one-shot timer
 * until AC power is gone. Run starts the polling. Each tick reports the last reading and, while
 * plugged, reads again and re-arms the timer. In that mode only OnTimerDone or Halt ends the
 * action.
 */
#include "harness/ActionGetPowerState.h"

#include "common/BatteryDeviceList.h"
#include "harness/MessageType.h"

#include <wx/log.h>

ActionGetPowerState::ActionGetPowerState(wxEvtHandler* owner, int32_t id)
    : ActionNormal(owner, id), m_timer(CreateTimer(kUnplugTimerId))
{
    m_type = MSG_GET_POWER_STATE;
    // The timer was created with kUnplugTimerId, and its ticks reach OnTimerDone through this id.
    Bind(wxEVT_TIMER, &ActionGetPowerState::OnTimerDone, this, kUnplugTimerId);
}

void ActionGetPowerState::ReadParameters(const MessageData& request)
{
    request.GetBool("waitforunplug", m_waitForUnplug);
}

void ActionGetPowerState::WriteResults(MessageData& response)
{
    Action::WriteResults(response);
    response.SetDouble("percent", m_percent);
    response.SetBool("plugged", m_plugged);
    response.SetBool("battery", m_battery);
    response.SetBool("batterysaver", m_batterySaver);
}

void ActionGetPowerState::DoWork()
{
    wxLogStatus("%s: Running action", "ActionGetPowerState::DoWork");
    BatteryDeviceList batteries;
    batteries.Update();
    m_battery = batteries.HasBattery();
    m_plugged = batteries.IsOnAC();
    m_percent = batteries.GetChargeRatio(0);
    m_batterySaver = batteries.IsBatterySaverOn();
    SetStatus(0);
}

void ActionGetPowerState::Run()
{
    DoWork();
    if (!m_waitForUnplug) {
        Done();
        return;
    }
    SendStatusMessage("Waiting for unplug.");
    StartTimer();
}

void ActionGetPowerState::StartTimer()
{
    m_timer->StartOnce(1000);
}

void ActionGetPowerState::OnTimerDone(wxTimerEvent&)
{
    // A tick that arrives after Done or Halt does nothing.
    if (IsFinished())
        return;
    // The event carries the reading from the previous DoWork, taken about a second earlier.
    SendBatteryStatusEvent(m_percent, m_plugged);
    // Unplug is judged on that earlier reading, so the action ends on the first tick after a
    // reading showed no AC.
    if (m_plugged) {
        DoWork();
        StartTimer();
        return;
    }
    wxLogStatus("%s: Unplug occurred.", "ActionGetPowerState::OnTimerDone");
    m_timer->Stop();
    Done();
    SendStatusMessage(wxString());
}

void ActionGetPowerState::Halt()
{
    if (IsFinished())
        return;
    // Setting -1 first lets the base halt's SetStatusIfUnfinished apply 2012, even after DoWork
    // had set 0.
    SetStatus(-1);
    ActionNormal::Halt();
    Done();
}
