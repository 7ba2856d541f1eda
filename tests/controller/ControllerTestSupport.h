#pragma once
// Seams for driving the controller headless and fast:
//   ScriptedHarness  - the harness's end of the channel, answering each request by script;
//   ManualTimers     - a timer factory whose timers the test fires by hand;
//   ScriptedWindows  - the run's windows, answered by script; they post their exit (4003) as
//                      the real windows do;
//   RecordingOwner   - the application: records state changes, status and done events;
//   ControllerFixture - a seeded database with a started run, and all of the above wired up.
#include "DatabaseFixture.h"
#include "controller/Controller.h"
#include "controller/RunWindowFactory.h"
#include "controller/TimerFactory.h"
#include "harness/LocalMessage.h"
#include "harness/MessageData.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace controllertest {

/// Handles every queued event, and those they queue in turn.
void Pump();

/// The harness side of the channel. Every request is recorded; the responder decides the
/// answer (nothing: the request stays outstanding until the test answers it). By default each
/// request is answered with status 0. A reboot's answer is followed by a dropped channel, as the
/// real harness drops it for the restart; with "noreboot" it connects again at once.
class ScriptedHarness : public wxEvtHandler {
public:
    using Responder = std::function<std::optional<MessageData>(const MessageData& request)>;

    ScriptedHarness();
    ~ScriptedHarness() override;
    /// Forgets every script, request and the endpoint: a harness as new.
    void Reset();
    /// Pairs a new controller endpoint with this harness and hands it to the controller.
    void Attach(Controller& controller);
    LocalMessage& Endpoint() { return *m_endpoint; }

    /// Answers of one request type (by the request type); others get the default.
    void On(int32_t requestType, Responder responder) { m_responders[requestType] = std::move(responder); }
    /// Holds requests of the type unanswered.
    void Hold(int32_t requestType);
    /// Answers the request with status 0 and the given values.
    static MessageData Ok(const MessageData& request);
    /// The answer to a battery-condition request: one full, healthy battery.
    static MessageData FullBattery(const MessageData& request, bool plugged);
    /// Answers with a failure status and message.
    static MessageData Failed(const MessageData& request, int32_t status, const wxString& message);
    /// Sends a record to the controller (posted).
    void Send(const MessageData& record);
    /// The request held unanswered, or nullptr.
    const MessageData* Held() const { return m_held ? &*m_held : nullptr; }
    /// Answers the held request with the record (posted).
    void AnswerHeld(const MessageData& answer);

    /// Every record received, in order.
    const std::vector<MessageData>& Requests() const { return m_requests; }
    /// The types of the requests received, with the scenario section ("0x1005:script") and
    /// the battery poll left out.
    std::vector<std::string> Trace() const;
    /// How often a request type was received.
    int Count(int32_t type) const;
    /// The last request of a type, or nullptr.
    const MessageData* Last(int32_t type) const;
    /// Reboots that the harness would have carried out (no "noreboot").
    int MachineReboots() const { return m_machineReboots; }
    /// When false, a reboot with "noreboot" leaves the channel down (a real restart).
    bool reconnectAfterNoReboot = true;

private:
    void OnSocket(wxSocketEvent& event);
    void Answer(const MessageData& request);
    void InstallDefaults();
    LocalMessage* m_endpoint = nullptr;
    std::map<int32_t, Responder> m_responders;
    std::vector<MessageData> m_requests;
    std::optional<MessageData> m_held;  // the request held unanswered, which a halt ends
    int m_machineReboots = 0;
};

/// Timers that fire only when the test says so.
class ManualTimers : public TimerFactory {
public:
    struct Entry {
        wxEvtHandler* owner;
        int32_t id;
        int32_t milliseconds = 0;
        bool running = false;
    };
    std::unique_ptr<ControllerTimer> Create(wxEvtHandler* owner, int32_t id) override;
    /// True when a timer of the id is running.
    bool IsRunning(int32_t id) const;
    /// The interval of the running timer of the id; -1 when none runs.
    int32_t Interval(int32_t id) const;
    /// The ids of the timers that run.
    std::vector<int32_t> Running() const;
    /// Fires the running timer of the id (it stops first, being one-shot); false when none runs.
    bool Fire(int32_t id);
    std::set<Entry*> live;
};

/// One scripted answer of a window.
struct ScriptedWindows : public RunWindowFactory {
    // What the windows were asked to show, in order ("wait:<message>", "saver:<message>",
    // "verify", "retry:<message>", "timed:<message>").
    std::vector<std::string> shown;
    // The answers the windows give.
    int saverAnswer = WINDOW_CONTINUE;
    std::deque<int> retryAnswers;        // each retry window's ShowModal; empty: 5100
    int timedAnswer = WINDOW_CANCEL;
    int verifyAnswer = WINDOW_CONTINUE;  // posted after a pass without a failed row
    bool verifyAutoExit = true;
    // The verification rows: title -> (result, text).
    std::map<std::string, std::pair<int, std::string>> verifyRows;
    int openWaitWindows = 0;
    wxEvtHandler* waitTarget = nullptr;
    int* waitResult = nullptr;
    std::function<void()> duringRetry;   // runs inside the retry window's modal run

    /// Presses Cancel in the open wait window.
    void CancelWait();
    /// Leaves the verification window with the code (posting the exit).
    void LeaveVerify(int code);
    wxEvtHandler* verifyTarget = nullptr;
    int* verifyCode = nullptr;

    std::unique_ptr<WaitWindow> CreateWaitWindow(wxEvtHandler* target, const wxString& title,
                                                 const wxString& message) override;
    std::unique_ptr<MessageWindow> CreateMessageWindow(wxEvtHandler* target, const wxString& title,
                                                       const wxString& secondLine) override;
    std::unique_ptr<VerifyWindow> CreateVerifyWindow(wxEvtHandler* target, const wxString& title) override;
    std::unique_ptr<RetryWindow> CreateRetryWindow(const wxString& title, const wxString& message, int seconds,
                                                   int step) override;
    int ShowTimedMessage(const wxString& caption, const wxString& message, const wxString& actionText, int seconds,
                         const wxString& acceptLabel, const wxString& cancelLabel, int defaultAnswer,
                         int step) override;
};

/// The application: records what the controller tells it.
class RecordingOwner : public wxEvtHandler {
public:
    RecordingOwner();
    std::vector<int32_t> states;
    std::vector<int> doneIds;
    int statusEvents = 0;
    double lastBattery = -1.0;
    bool lastPlugged = false;
    double lastEstimate = -2.0;
};

/// The run's options, as the start of a run writes them.
struct RunOptions {
    bool battery = false;
    bool conditioning = false;
    int iterations = 1;
    bool noReboot = true;
    int maxRetry = 5;
    std::string scenarios = "PR,CR,RE";
};

/// A seeded database holding a started run, a controller wired to a scripted harness, manual
/// timers and scripted windows.
class ControllerFixture : public dbtest::SeededDatabase {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Starts a run with the options: project row, settings copy, run-state keys.
    int32_t StartRun(const RunOptions& options);
    /// Builds the controller (and its endpoint) anew, as the program does at each start.
    void BuildController();
    /// CreateStates, Run and the traffic it causes.
    void RunController();
    /// Replaces the aggregation list.
    void SetList(const std::vector<std::pair<int, std::string>>& rows);
    /// The state keys as text.
    static std::string Key(const char* key);
    /// The run's rows of the errors table (the error log), each as "<scenario> <number> <message>".
    std::vector<std::string> ErrorRows() const;

    int32_t projectId = 0;
    RecordingOwner owner;
    ScriptedHarness harness;
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::shared_ptr<ScriptedWindows> windows = std::make_shared<ScriptedWindows>();
    /// The windows each controller built gets: the scripted ones unless a test puts others here.
    std::shared_ptr<RunWindowFactory> windowFactory = windows;
    std::unique_ptr<Controller> controller;
    std::vector<int32_t> reports;  // projects whose report was written
};

}  // namespace controllertest
