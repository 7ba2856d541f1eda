/*
 * Test doubles and a fixture for driving the controller without a real harness, real timers or
 * real windows. ScriptedHarness sits on the far end of a pair of local message endpoints: each
 * request that reaches it is recorded, then answered from a per-type responder, answered with
 * success, left to the test or held. ManualTimers and ScriptedWindows are handed to the controller
 * as factories; their objects never schedule or display anything, and they post DIALOG_EXIT_ID
 * events only when the test or the script says so. The fixture's StartRun writes the project,
 * settings and state rows, BuildController wires everything and attaches the harness,
 * RunController creates the states and starts the run, and Pump then drains the queued events.
 */
#include "ControllerTestSupport.h"

#include "controller/ControllerDoneEvent.h"
#include "controller/StateChangedEvent.h"
#include "database/Project.h"
#include "database/Settings.h"
#include "database/State.h"
#include "database/TableQuery.h"
#include "harness/StatusEvent.h"
#include "support/TestSupport.h"

#include <wx/app.h>

namespace controllertest {

void Pump()
{
    // Handlers often post further events (an answer triggers the next request), so rounds repeat
    // until the queue is empty; the 10000 cap keeps an endlessly re-posting loop from hanging the
    // test.
    wxAppConsole* app = wxAppConsole::GetInstance();
    for (int turn = 0; turn < 10000 && app->HasPendingEvents(); ++turn)
        app->ProcessPendingEvents();
}

// ---- ScriptedHarness ----

ScriptedHarness::ScriptedHarness()
{
    // 1002 is the id Attach gives the harness endpoint, so this handler receives that endpoint's
    // socket events.
    Bind(wxEVT_SOCKET, &ScriptedHarness::OnSocket, this, 1002);
    InstallDefaults();
}

void ScriptedHarness::Reset()
{
    // Deleting the endpoint drops the harness side of the channel; defaults are reinstalled
    // because clearing the responders removed them too.
    delete m_endpoint;
    m_endpoint = nullptr;
    m_responders.clear();
    m_requests.clear();
    m_held.reset();
    m_machineReboots = 0;
    reconnectAfterNoReboot = true;
    InstallDefaults();
}

void ScriptedHarness::InstallDefaults()
{
    // A machine that passes its verification: a working wireless adapter and one full,
    // healthy battery on its own power.
    On(MSG_WIRELESS_ADAPTER_STATUS, [](const MessageData& request) {
        MessageData answer = Ok(request);
        answer.SetInt("wirelssadaptertatus", 0);
        answer.SetString("gateway", "192.168.1.1");
        return std::optional<MessageData>(answer);
    });
    On(MSG_GET_BATTERY_CONDITION, [](const MessageData& request) {
        return std::optional<MessageData>(FullBattery(request, false));
    });
}

MessageData ScriptedHarness::FullBattery(const MessageData& request, bool plugged)
{
    // percent values are fractions, so 1.0 is a full battery; the defaults pass plugged as false.
    MessageData answer = Ok(request);
    answer.SetInt("batterycount", 1);
    answer.SetBool("battery", true);
    answer.SetBool("plugged", plugged);
    answer.SetDouble("overallpercent", 1.0);
    answer.SetDouble("percent1", 1.0);
    answer.SetDouble("wear1", 0.0);
    return answer;
}

ScriptedHarness::~ScriptedHarness()
{
    delete m_endpoint;
}

void ScriptedHarness::Attach(Controller& controller)
{
    // Re-attaching, as a second run in the same process does, replaces the old channel rather than
    // adding to it.
    delete m_endpoint;
    auto* controllerEnd = new LocalMessage(&controller, CONTROLLER_ENDPOINT_ID);
    // The harness end delivers to this object under 1002 and is linked to the controller end,
    // which delivers to the controller under CONTROLLER_ENDPOINT_ID.
    m_endpoint = new LocalMessage(this, 1002, controllerEnd);
    m_endpoint->Connect();
    controller.SetChannel(controllerEnd);
}

void ScriptedHarness::Hold(int32_t requestType)
{
    // An empty answer makes Answer store the request in m_held and send nothing, so the state
    // waiting on it stays put until AnswerHeld or a halt.
    On(requestType, [](const MessageData&) { return std::optional<MessageData>(); });
}

MessageData ScriptedHarness::Ok(const MessageData& request)
{
    // The response type comes from the request type, and status 0 is success, matching the error
    // number 0 the tests expect after a clean step.
    MessageData answer(MessageData::RequestToResponse(request.GetType()));
    answer.SetInt("status", 0);
    return answer;
}

MessageData ScriptedHarness::Failed(const MessageData& request, int32_t status, const wxString& message)
{
    // status carries the error number, for example 2012 when a halt ends a held action or 1005 for
    // a refused handshake.
    MessageData answer(MessageData::RequestToResponse(request.GetType()));
    answer.SetInt("status", status);
    answer.SetString("errormessage", message);
    return answer;
}

void ScriptedHarness::Send(const MessageData& record)
{
    m_endpoint->Send(record, true);
}

void ScriptedHarness::AnswerHeld(const MessageData& answer)
{
    // Clearing first means a later halt no longer finds this request and does not answer it a
    // second time with 2012.
    m_held.reset();
    Send(answer);
}

void ScriptedHarness::OnSocket(wxSocketEvent& event)
{
    if (event.GetSocketEvent() != wxSOCKET_INPUT)
        return;
    MessageData request;
    // One input event can carry several requests, so Receive runs until empty; each request is
    // recorded before it is answered, so Count, Last and Trace also see held and unanswered ones.
    while (m_endpoint && m_endpoint->Receive(request)) {
        m_requests.push_back(request);
        Answer(request);
    }
}

void ScriptedHarness::Answer(const MessageData& request)
{
    // Interrupts are checked before the responders, so a halt is never answered by a responder for
    // its type; it only releases a held request, if any.
    if (request.IsInterrupt()) {
        // A halt ends the action being held with 2012, which answers its request.
        if (m_held) {
            const MessageData held = *m_held;
            m_held.reset();
            Send(Failed(held, 2012, "The benchmark run was cancelled by the user"));
        }
        return;
    }
    std::optional<MessageData> answer;
    // Order of choice: a registered responder for the type, then silence for battery requests,
    // then a plain success.
    auto found = m_responders.find(request.GetType());
    if (found != m_responders.end())
        answer = found->second(request);
    else if (request.IsBattery())
        return;  // battery polls are answered by the test
    else
        answer = Ok(request);
    // Only one request is held at a time; holding a second overwrites the first, which then gets
    // no answer even on halt.
    if (!answer) {
        m_held = request;
        return;
    }
    // The answer is sent before the disconnect below, so the controller finds the reboot's answer
    // queued ahead of the loss of the connection.
    Send(*answer);
    if (request.GetType() == MSG_REBOOT) {
        bool noReboot = false;
        request.GetBool("noreboot", noReboot);
        // A real reboot is counted; with noreboot set and reconnectAfterNoReboot true the endpoint
        // reconnects at once, otherwise the controller sees only the loss.
        m_endpoint->Disconnect();
        if (!noReboot)
            ++m_machineReboots;
        if (noReboot && reconnectAfterNoReboot)
            m_endpoint->Connect();
    }
}

std::vector<std::string> ScriptedHarness::Trace() const
{
    // Each non-battery request becomes its hex type, followed by ":section" when it carries one;
    // for type 0x10 with section "x" that is "0x10:x".
    std::vector<std::string> trace;
    for (const MessageData& record : m_requests) {
        // Battery polls are left out of the trace, since how many there are depends on when the
        // timer fires.
        if (record.IsBattery())
            continue;
        wxString text = wxString::Format("0x%X", record.GetType());
        wxString section;
        if (record.GetString("section", section))
            text += ":" + section;
        trace.push_back(text.ToStdString());
    }
    return trace;
}

int ScriptedHarness::Count(int32_t type) const
{
    int count = 0;
    for (const MessageData& record : m_requests)
        count += record.GetType() == type ? 1 : 0;
    return count;
}

const MessageData* ScriptedHarness::Last(int32_t type) const
{
    // Searching from the back returns the newest request of that type.
    for (auto it = m_requests.rbegin(); it != m_requests.rend(); ++it) {
        if (it->GetType() == type)
            return &*it;
    }
    return nullptr;
}

// ---- ManualTimers ----

namespace {

class ManualTimer : public ControllerTimer {
public:
    // The entry lives inside the timer and is registered in the factory's live set for exactly the
    // timer's lifetime, so the factory can inspect and fire it; the destructor removes it before
    // it goes away.
    ManualTimer(ManualTimers& factory, wxEvtHandler* owner, int32_t id) : m_factory(factory), m_entry{owner, id}
    {
        m_factory.live.insert(&m_entry);
    }
    ~ManualTimer() override { m_factory.live.erase(&m_entry); }
    bool Start(int32_t milliseconds) override
    {
        // Start only records the interval and the running flag; nothing is scheduled, and the
        // event is delivered only through ManualTimers::Fire.
        m_entry.milliseconds = milliseconds;
        m_entry.running = true;
        return true;
    }
    void Stop() override { m_entry.running = false; }
    bool IsRunning() const override { return m_entry.running; }
    int32_t GetId() const override { return m_entry.id; }

private:
    ManualTimers& m_factory;
    ManualTimers::Entry m_entry;
};

}  // namespace

std::unique_ptr<ControllerTimer> ManualTimers::Create(wxEvtHandler* owner, int32_t id)
{
    return std::make_unique<ManualTimer>(*this, owner, id);
}

bool ManualTimers::IsRunning(int32_t id) const
{
    // Interval returns -1 when no running timer has the id, which makes this false.
    return Interval(id) >= 0;
}

int32_t ManualTimers::Interval(int32_t id) const
{
    // If several running timers share an id, the first one found in live is used.
    for (const Entry* entry : live) {
        if (entry->id == id && entry->running)
            return entry->milliseconds;
    }
    return -1;
}

std::vector<int32_t> ManualTimers::Running() const
{
    std::vector<int32_t> ids;
    for (const Entry* entry : live) {
        if (entry->running)
            ids.push_back(entry->id);
    }
    return ids;
}

bool ManualTimers::Fire(int32_t id)
{
    for (Entry* entry : live) {
        if (entry->id == id && entry->running) {
            // running is cleared before delivery, as for a one-shot timer, so a handler that
            // re-arms leaves it running, which is how a rearming battery poll shows up.
            entry->running = false;
            wxTimerEvent event;
            event.SetEventType(wxEVT_TIMER);
            event.SetId(id);
            entry->owner->ProcessEvent(event);
            Pump();
            // Returning right away avoids walking live after the handler may have created or
            // destroyed timers.
            return true;
        }
    }
    return false;
}

// ---- ScriptedWindows ----

namespace {

void PostExit(wxEvtHandler* target)
{
    // The event is queued, not processed, so it reaches the state on the next Pump rather than
    // inside the window call.
    target->AddPendingEvent(wxCommandEvent(wxEVT_MENU, DIALOG_EXIT_ID));
}

class ScriptedWaitWindow : public WaitWindow {
public:
    // Construction publishes the target and the result slot through the script so CancelWait can
    // end the wait from the test; the destructor clears them, making CancelWait a no-op once the
    // window is gone.
    ScriptedWaitWindow(ScriptedWindows& script, wxEvtHandler* target) : m_script(script), m_target(target)
    {
        ++m_script.openWaitWindows;
        m_script.waitTarget = target;
        m_script.waitResult = &m_result;
    }
    ~ScriptedWaitWindow() override
    {
        --m_script.openWaitWindows;
        m_script.waitTarget = nullptr;
        m_script.waitResult = nullptr;
    }
    void Show() override { m_shown = true; }
    bool IsShown() const override { return m_shown; }
    void CloseWithContinue() override
    {
        m_result = WINDOW_CONTINUE;
        PostExit(m_target);
    }
    int GetResult() const override { return m_result; }
    bool Close(bool) override
    {
        m_shown = false;
        return true;
    }

private:
    ScriptedWindows& m_script;
    wxEvtHandler* m_target;
    bool m_shown = false;
    // Until CloseWithContinue or CancelWait sets it, the result stays cancel.
    int m_result = WINDOW_CANCEL;
};

class ScriptedMessageWindow : public MessageWindow {
public:
    ScriptedMessageWindow(ScriptedWindows& script, wxEvtHandler* target) : m_script(script), m_target(target) {}
    void SetHeading(const wxString&) override {}
    void SetMessage(const wxString& text) override { m_message = text; }
    void SetContinueLabel(const wxString&) override {}
    void SetCancelLabel(const wxString&) override {}
    void SetMessageColour(const wxColour&) override {}
    void SetSubheadingColour(const wxColour&) override {}
    void ShowContinueButton(bool) override {}
    // Showing records the text under "saver:" and posts the exit at once; the result the
    // controller reads is the script's saverAnswer.
    void Show() override
    {
        m_shown = true;
        m_script.shown.push_back("saver:" + m_message.ToStdString());
        PostExit(m_target);
    }
    bool IsShown() const override { return m_shown; }
    int GetResult() const override { return m_script.saverAnswer; }
    bool Close(bool) override
    {
        m_shown = false;
        return true;
    }

private:
    ScriptedWindows& m_script;
    wxEvtHandler* m_target;
    wxString m_message;
    bool m_shown = false;
};

class ScriptedVerifyWindow : public VerifyWindow {
public:
    ScriptedVerifyWindow(ScriptedWindows& script, wxEvtHandler* target) : m_script(script), m_target(target)
    {
        m_script.verifyTarget = target;
        m_script.verifyCode = &m_code;
    }
    ~ScriptedVerifyWindow() override
    {
        m_script.verifyTarget = nullptr;
        m_script.verifyCode = nullptr;
    }
    void EnableAutoContinue() override {}
    void Show() override { m_shown = true; }
    bool IsShown() const override { return m_shown; }
    bool IsWizardRunning() const override { return false; }
    void RefreshList() override {}
    // Rows are kept in the script, keyed by title, so tests can read the verification results
    // after the window is gone.
    void SetItem(const wxString& title, int result, const wxString& text, bool) override
    {
        m_script.verifyRows[title.ToStdString()] = {result, text.ToStdString()};
    }
    void RemoveItem(const wxString& title) override { m_script.verifyRows.erase(title.ToStdString()); }
    // Leaves automatically only once, only when verifyAutoExit is set and no row has a result of 2
    // or more; otherwise the test must call LeaveVerify.
    void ShowSummary() override
    {
        if (!m_script.verifyAutoExit || m_posted)
            return;
        for (const auto& row : m_script.verifyRows) {
            if (row.second.first >= 2)
                return;
        }
        m_posted = true;
        m_code = m_script.verifyAnswer;
        PostExit(m_target);
    }
    void UpdateUnplugNote(bool) override {}
    int GetExitCode() const override { return m_code; }
    bool Close(bool) override
    {
        m_shown = false;
        return true;
    }

private:
    ScriptedWindows& m_script;
    wxEvtHandler* m_target;
    bool m_shown = false;
    bool m_posted = false;
    int m_code = WINDOW_CANCEL;
};

class ScriptedRetryWindow : public RetryWindow {
public:
    explicit ScriptedRetryWindow(ScriptedWindows& script) : m_script(script) {}
    // Returns without waiting: the duringRetry hook runs first, a Stop made during the hook yields
    // stopped, otherwise the next queued answer is used, and an empty queue means continue.
    int ShowModal() override
    {
        m_shown = true;
        if (m_script.duringRetry)
            m_script.duringRetry();
        m_shown = false;
        if (m_stopped)
            return WINDOW_STOPPED;
        if (m_script.retryAnswers.empty())
            return WINDOW_CONTINUE;
        const int answer = m_script.retryAnswers.front();
        m_script.retryAnswers.pop_front();
        return answer;
    }
    bool IsShown() const override { return m_shown; }
    void Stop() override { m_stopped = true; }

private:
    ScriptedWindows& m_script;
    bool m_shown = false;
    bool m_stopped = false;
};

}  // namespace

void ScriptedWindows::CancelWait()
{
    // Does nothing when no wait window is open.
    if (waitResult && waitTarget) {
        *waitResult = WINDOW_CANCEL;
        PostExit(waitTarget);
    }
}

void ScriptedWindows::LeaveVerify(int code)
{
    // Does nothing when no verify window is open; code becomes the exit code the controller reads.
    if (verifyCode && verifyTarget) {
        *verifyCode = code;
        PostExit(verifyTarget);
    }
}

std::unique_ptr<WaitWindow> ScriptedWindows::CreateWaitWindow(wxEvtHandler* target, const wxString&,
                                                              const wxString& message)
{
    shown.push_back("wait:" + message.ToStdString());
    return std::make_unique<ScriptedWaitWindow>(*this, target);
}

std::unique_ptr<MessageWindow> ScriptedWindows::CreateMessageWindow(wxEvtHandler* target, const wxString&,
                                                                    const wxString&)
{
    return std::make_unique<ScriptedMessageWindow>(*this, target);
}

std::unique_ptr<VerifyWindow> ScriptedWindows::CreateVerifyWindow(wxEvtHandler* target, const wxString&)
{
    shown.push_back("verify");
    return std::make_unique<ScriptedVerifyWindow>(*this, target);
}

std::unique_ptr<RetryWindow> ScriptedWindows::CreateRetryWindow(const wxString&, const wxString& message, int, int)
{
    shown.push_back("retry:" + message.ToStdString());
    return std::make_unique<ScriptedRetryWindow>(*this);
}

// No window is created: the message is recorded and the scripted timedAnswer is returned at once.
int ScriptedWindows::ShowTimedMessage(const wxString&, const wxString& message, const wxString&, int,
                                      const wxString&, const wxString&, int, int)
{
    shown.push_back("timed:" + message.ToStdString());
    return timedAnswer;
}

// ---- RecordingOwner ----

RecordingOwner::RecordingOwner()
{
    Bind(SV_EVT_STATE_CHANGED, [this](StateChangedEvent& event) { states.push_back(event.GetState()); });
    Bind(SV_EVT_CONTROLLER_DONE, [this](ControllerDoneEvent& event) { doneIds.push_back(event.GetId()); });
    Bind(SV_EVT_STATUS, [this](StatusEvent& event) {
        ++statusEvents;
        // Battery fields are updated only when the event marks them valid, so an update without
        // battery data leaves the last reading in place.
        if (event.IsBatteryPercentValid()) {
            lastBattery = event.GetBatteryPercent();
            lastPlugged = event.IsPlugged();
        }
        if (event.IsBatteryEstimateValid())
            lastEstimate = event.GetBatteryEstimate();
    });
}

// ---- ControllerFixture ----

void ControllerFixture::SetUp()
{
    // The shipped database: schema, seed and the workloads' scenario rows.
    db = dbtest::BuildDatabase(dbtest::WithSeed,
                               testsupport::ReadFile(testsupport::InstallDir() + "/Config/workloads.sql"));
}

void ControllerFixture::TearDown()
{
    // The controller goes first and its pending events are drained while the database still
    // exists.
    controller.reset();
    Pump();
    dbtest::SeededDatabase::TearDown();
}

int32_t ControllerFixture::StartRun(const RunOptions& options)
{
    EXPECT_EQ(State::ResetForNewRun(), 0);
    // A battery run uses INT32_MAX (2147483647) iterations and, below, no retries; other runs take
    // the options' values.
    const int32_t iterations = options.battery ? 2147483647 : options.iterations;
    projectId = Project::Insert("Test run", iterations, options.scenarios, false, options.battery);
    EXPECT_GT(projectId, 0);
    EXPECT_EQ(Settings::CopyDefaultsToProject(projectId), 0);
    Settings::SetBool("conditioning_run", options.conditioning, projectId);
    Settings::SetInt("iteration_count", iterations, projectId);
    Settings::SetBool("no_reboot", options.noReboot, projectId);
    Settings::SetInt("max_retry", options.battery ? 0 : options.maxRetry, projectId);
    // A default wxDateTime is invalid, which leaves the project with no battery start.
    Project::SetBatteryStart(projectId, wxDateTime());
    State::SetInt("project_id", projectId);
    State::SetStatus(RunStatusUnknown);
    // A conditioning run starts at iteration 0, any other at 1; last_checkpoint -1 means no
    // checkpoint reached.
    State::SetInt("current_iteration", options.conditioning ? 0 : 1);
    State::SetInt("retry_count", 0);
    State::SetInt("script_count", 0);
    State::SetInt("last_checkpoint", -1);
    return projectId;
}

void ControllerFixture::BuildController()
{
    // The factories and the report writer are set before the harness is attached; the writer only
    // records the project id and reports success.
    controller = std::make_unique<Controller>(&owner);
    controller->SetTimerFactory(timers);
    controller->SetWindowFactory(windowFactory);
    controller->SetReportWriter([this](int32_t project, const wxString&) {
        reports.push_back(project);
        return Results::SaveResult{true, {}};
    });
    harness.Attach(*controller);
}

void ControllerFixture::RunController()
{
    // A failed ASSERT returns from this helper only, so the calling test keeps running after it.
    ASSERT_TRUE(controller->CreateStates());
    ASSERT_TRUE(controller->Run());
    Pump();
}

void ControllerFixture::SetList(const std::vector<std::pair<int, std::string>>& rows)
{
    // The whole aggregation table is replaced; ids run from 1 in the given order, and each pair is
    // a scenario id and a type.
    dbtest::Sql("DELETE FROM aggregation");
    int id = 1;
    for (const auto& row : rows) {
        dbtest::Sql("INSERT INTO aggregation (id, scenario_id, type) VALUES (" + std::to_string(id++) + ", " +
                    std::to_string(row.first) + ", '" + row.second + "')");
    }
}

std::string ControllerFixture::Key(const char* key)
{
    return State::GetValue(key).ToStdString();
}

std::vector<std::string> ControllerFixture::ErrorRows() const
{
    std::vector<std::string> rows;
    // Each row reads "scenario error message", with a missing message shown as NULL, for example
    // "0 2004 NULL".
    for (const wxString& row : TableQuery::Strings("SELECT scenario_id || ' ' || error_number || ' ' || "
                                                   "IFNULL(error_message, 'NULL') FROM errors WHERE project_id = ?1",
                                                   {projectId}))
        rows.push_back(row.utf8_string());
    return rows;
}

}  // namespace controllertest
