#pragma once

#include "controller/IController.h"
#include "controller/IState.h"
#include "controller/TimerFactory.h"
#include "platform/FailureNote.h"

#include <wx/event.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

/// Drives a run: owns the controller's endpoint of the channel (CONTROLLER_ENDPOINT_ID), the nine
/// states and the battery poll; moves from state to state by the keys the states answer, tells the
/// application (its owner) of every change, hands every response to the current state and
/// handles the rest of the traffic itself (status updates, log records, battery answers).
class Controller : public IController {
public:
    /// Writes the results document and report of a project in a language.
    using ReportWriter = std::function<Results::SaveResult(int32_t projectId, const wxString& language)>;

    explicit Controller(wxEvtHandler* owner);
    ~Controller() override;

    /// Builds the states (ready current, entered); false when the run state of the database
    /// lacks one of its keys, which no run could survive.
    bool CreateStates() override;
    void DestroyStates();
    bool Abort() override;
    bool Disconnect() override;
    bool Reconnect() override;
    bool Run() override;
    void SetResponseMessage(const MessageData& record) override;
    const MessageData* GetResponseMessage() const override { return m_lastResponse.get(); }
    void SetChannel(Message* endpoint) override;
    Message* GetChannel() const override { return m_channel; }
    wxString GetStateName() const override;
    int32_t GetStateId() const override;
    void OnResponseData(wxSocketEvent& event) override;
    void OnStateTimer(wxTimerEvent& event) override;
    void StartTimer(int32_t seconds) override;
    double GetBatteryPercent() const override { return m_batteryPercent; }
    void SetBatteryPercent(double charge) override { m_batteryPercent = charge; }
    wxString GetSection() const override { return m_section; }
    void SetSection(const wxString& section) override { m_section = section; }
    void Transition(int32_t key) override;
    RunWindowFactory& Windows() override { return *m_windows; }
    std::unique_ptr<ControllerTimer> CreateTimer(int32_t id) override { return m_timers->Create(this, id); }
    Results::SaveResult SaveReport(int32_t projectId, const wxString& language) override;

    /// Replaces the windows of the run (the application's real ones, or a test's script).
    void SetWindowFactory(std::shared_ptr<RunWindowFactory> windows);
    /// Replaces the maker of timers; call before CreateStates.
    void SetTimerFactory(std::shared_ptr<TimerFactory> timers);
    /// Replaces the writer of the results document and report (by default Results::Save).
    void SetReportWriter(ReportWriter writer) { m_reportWriter = std::move(writer); }
    /// Replaces the boot-time clock (milliseconds, counting suspended time) that measures the
    /// gaps between battery samples within one process.
    void SetBootClock(std::function<int64_t()> clock) { m_bootClock = std::move(clock); }
    /// The state kept under the key, or nullptr.
    IState* GetState(int32_t key) const;
    /// True while the battery poll is armed.
    bool IsBatteryTimerRunning() const { return m_batteryTimer && m_batteryTimer->IsRunning(); }
    /// The note beside the database into which a run writes why it stopped when the database
    /// no longer takes writes, for the next start to read.
    static platform::FailureNote RunFailureNote();
    /// The failure a note holds ("number\nmessage"); none for an empty or unreadable one.
    static std::optional<RunFailure> ReadRunFailureNote();

private:
    /// key, or the error state's when a write of the run met a storage failure since the run
    /// began (platform::StorageFault: the database's, a workload file's, a store's) and the run
    /// is not already on its way out: a run cannot go on from what it could not save. The
    /// failure (2007, naming the file that failed unless it is the database, which holds the
    /// run's state) is kept in memory, in the failure note and on the standard error stream the
    /// first time it is seen.
    int32_t StopOnStorageFailure(int32_t key);
    void ProcessResponseMessage(const MessageData& record);
    void StatusMessage(const MessageData& record);
    void StatusUpdate(const MessageData& record);
    void BatteryAnswer(const MessageData& record);
    void OnBatteryTimerDone(wxTimerEvent& event);
    void OnDialogExit(wxCommandEvent& event);
    void OnShutdownTimer(wxTimerEvent& event);
    void RestartBatteryTimer();
    void DeleteTimer();
    void RaiseEvent(wxEvent& event);

    std::map<int32_t, std::unique_ptr<IState>> m_states;
    IState* m_current = nullptr;
    Message* m_channel = nullptr;
    std::unique_ptr<ControllerTimer> m_batteryTimer;
    int32_t m_batteryInterval = 0;
    wxString m_section;
    std::unique_ptr<MessageData> m_lastResponse;
    double m_batteryPercent = 0.0;
    // The boot-time clock (which counts suspended time) at the last battery sample stored by
    // this process: gaps within one process are measured on it, not on local-time texts.
    std::optional<int64_t> m_lastSampleBootMs;
    std::shared_ptr<RunWindowFactory> m_windows;
    std::shared_ptr<TimerFactory> m_timers;
    ReportWriter m_reportWriter;
    std::function<int64_t()> m_bootClock;
};
