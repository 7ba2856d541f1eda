/*
 * Defines the event type and the setters of StatusEvent. Each setter stores its value and raises
 * the matching valid flag, so a receiver can tell fields that were set from defaults.
 */
#include "harness/StatusEvent.h"

wxDEFINE_EVENT(SV_EVT_STATUS, StatusEvent);

StatusEvent::StatusEvent(int id, wxEventType type) : wxEvent(id, type) {}

// Charge and plug state always arrive together, so both flags are raised at once.
void StatusEvent::SetBattery(double charge, bool plugged)
{
    m_batterypercent = charge;
    m_isplugged = plugged;
    m_batterypercentValid = true;
    m_ispluggedValid = true;
}

void StatusEvent::SetBatteryEstimate(double minutes)
{
    m_batteryEstimate = minutes;
    m_batteryEstimateValid = true;
}

void StatusEvent::SetProgress(int32_t progress)
{
    m_progress = progress;
    m_progressValid = true;
}

void StatusEvent::SetProject(const wxString& project)
{
    m_project = project;
    m_projectValid = true;
}

void StatusEvent::SetScenario(const wxString& scenario)
{
    m_scenario = scenario;
    m_scenarioValid = true;
}

void StatusEvent::SetStatusMessage(const wxString& message)
{
    m_statusmessage = message;
    m_statusmessageValid = true;
}

void StatusEvent::SetWlStatusMessage(const wxString& message)
{
    m_wlstatusmessage = message;
    m_wlstatusmessageValid = true;
}
