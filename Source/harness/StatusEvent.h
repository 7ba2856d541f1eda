#pragma once

#include <wx/event.h>
#include <wx/string.h>

#include <cstdint>

class StatusEvent;

/// The event type of StatusEvent.
wxDECLARE_EVENT(SV_EVT_STATUS, StatusEvent);

/// Progress of a run: raised by actions at the harness, which forwards it to the controller as
/// a status-update record, and by the controller at the application's status window. Each field
/// has a valid flag that says whether it was set, so that a receiver updates only those.
/// "batterypercent" is a charge fraction from 0 to 1, despite its name.
class StatusEvent : public wxEvent {
public:
    /// An event with every field at its default and every flag false.
    explicit StatusEvent(int id = 0, wxEventType type = SV_EVT_STATUS);

    wxEvent* Clone() const override { return new StatusEvent(*this); }

    /// Sets the battery charge (a fraction) and whether the machine is on AC power.
    void SetBattery(double charge, bool plugged);
    /// Sets the expected battery life in minutes.
    void SetBatteryEstimate(double minutes);
    /// Sets the progress of the current step.
    void SetProgress(int32_t progress);
    /// Sets the project's name.
    void SetProject(const wxString& project);
    /// Sets the scenario's name.
    void SetScenario(const wxString& scenario);
    /// Sets the status line.
    void SetStatusMessage(const wxString& message);
    /// Sets the workload's own status line.
    void SetWlStatusMessage(const wxString& message);

    const wxString& GetProject() const { return m_project; }
    const wxString& GetStatusMessage() const { return m_statusmessage; }
    const wxString& GetScenario() const { return m_scenario; }
    const wxString& GetWlStatusMessage() const { return m_wlstatusmessage; }
    int32_t GetProgress() const { return m_progress; }
    double GetBatteryPercent() const { return m_batterypercent; }
    double GetPerformanceEstimate() const { return m_performanceEstimate; }
    double GetBatteryEstimate() const { return m_batteryEstimate; }
    bool IsPlugged() const { return m_isplugged; }

    bool IsProjectValid() const { return m_projectValid; }
    bool IsStatusMessageValid() const { return m_statusmessageValid; }
    bool IsScenarioValid() const { return m_scenarioValid; }
    bool IsWlStatusMessageValid() const { return m_wlstatusmessageValid; }
    bool IsProgressValid() const { return m_progressValid; }
    bool IsBatteryPercentValid() const { return m_batterypercentValid; }
    bool IsPerformanceEstimateValid() const { return m_performanceEstimateValid; }
    bool IsBatteryEstimateValid() const { return m_batteryEstimateValid; }
    bool IsPluggedValid() const { return m_ispluggedValid; }

private:
    wxString m_project;
    wxString m_statusmessage;
    wxString m_scenario;
    wxString m_wlstatusmessage;
    int32_t m_progress = 0;
    double m_batterypercent = 0.0;
    double m_performanceEstimate = 0.0;  // nothing sets it; shown only when valid
    double m_batteryEstimate = 0.0;
    bool m_isplugged = false;

    bool m_projectValid = false;
    bool m_statusmessageValid = false;
    bool m_scenarioValid = false;
    bool m_wlstatusmessageValid = false;
    bool m_progressValid = false;
    bool m_batterypercentValid = false;
    bool m_performanceEstimateValid = false;
    bool m_batteryEstimateValid = false;
    bool m_ispluggedValid = false;
};
