#pragma once

#include "controller/ControllerTimer.h"
#include "controller/RunWindowFactory.h"
#include "harness/Message.h"
#include "harness/MessageData.h"
#include "results/ResultsSave.h"

#include <wx/event.h>
#include <wx/socket.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>
#include <optional>

/// The step of a run a failure came in, as the errors table keys its rows.
struct StepPlace {
    int32_t scenarioId = 0;  ///< 0 outside a scenario
    int32_t iteration = 0;
    int32_t retryCount = 0;
};

/// A run's failure as the controller holds it in memory: its error number and text, and, for a
/// failure that has a row in the errors table (a storage failure), the step it came in.
struct RunFailure {
    int32_t number = 0;
    wxString message;
    std::optional<StepPlace> step;
};

/// What the states see of the controller: the channel, the last response, the owner (the
/// application), the battery poll and charge, the last scenario's abbreviation, transitions,
/// and the seams through which they open windows, make timers and save the report.
class IController : public wxEvtHandler {
public:
    explicit IController(wxEvtHandler* owner) : m_owner(owner) {}
    virtual bool CreateStates() = 0;
    virtual bool Abort() = 0;
    virtual bool Disconnect() = 0;
    virtual bool Reconnect() = 0;
    virtual bool Run() = 0;
    virtual void SetResponseMessage(const MessageData& record) = 0;
    /// The response being handled, or nullptr.
    virtual const MessageData* GetResponseMessage() const = 0;
    virtual void SetChannel(Message* endpoint) = 0;
    virtual Message* GetChannel() const = 0;
    virtual wxString GetStateName() const = 0;
    virtual void OnResponseData(wxSocketEvent& event) = 0;
    virtual void OnStateTimer(wxTimerEvent& event) = 0;
    virtual wxEvtHandler* GetOwner() const { return m_owner; }
    /// Starts the battery poll with the interval in seconds.
    virtual void StartTimer(int32_t seconds) = 0;
    virtual double GetBatteryPercent() const = 0;
    virtual void SetBatteryPercent(double charge) = 0;
    virtual wxString GetSection() const = 0;
    virtual void SetSection(const wxString& section) = 0;
    virtual void Transition(int32_t key) = 0;
    virtual int32_t GetStateId() const = 0;
    /// The windows of the run.
    virtual RunWindowFactory& Windows() = 0;
    /// A stopped one-shot timer whose events reach this controller with the id.
    virtual std::unique_ptr<ControllerTimer> CreateTimer(int32_t id) = 0;
    /// Writes the project's results document and report; whether the report is in place, and
    /// why not.
    virtual Results::SaveResult SaveReport(int32_t projectId, const wxString& language) = 0;
    /// Why the run failed, kept here because the database may not keep it: its database no
    /// longer took writes (the disk full, the file read-only), or its report could not be
    /// written. Empty while all holds.
    const std::optional<RunFailure>& GetStorageFailure() const { return m_storageFailure; }
    /// Keeps failure in memory as the run's, unless one is kept already: the run's end reports
    /// it whatever the database holds.
    void KeepFailure(RunFailure failure)
    {
        if (!m_storageFailure)
            m_storageFailure = std::move(failure);
    }

protected:
    wxEvtHandler* m_owner;
    std::optional<RunFailure> m_storageFailure;
};
