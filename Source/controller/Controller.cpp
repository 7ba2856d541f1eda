/*
 * Drives a run as a state machine over the harness channel. Socket, timer and dialog events go to
 * the current state, whose answer names the next one, and Transition enters states in turn until
 * one answers stay. The states live in a map keyed by transition key and are rebuilt by
 * CreateStates. Once a storage fault is found, every transition is diverted to the error state,
 * and the fault is kept in a note beside the database. Battery answers are stored as measures and
 * checked for gaps and for the end threshold, with one re-armed timer asking for them.
 */
#include "controller/Controller.h"

#include "common/Xml2Schema.h"
#include "controller/ActionKeywordMap.h"
#include "controller/BatteryState.h"
#include "controller/CancelState.h"
#include "controller/ConnectedState.h"
#include "controller/DoneState.h"
#include "controller/ErrorState.h"
#include "controller/ReadyState.h"
#include "controller/ReconnectState.h"
#include "controller/RunningState.h"
#include "controller/StateChangedEvent.h"
#include "controller/StepFailure.h"
#include "controller/VerifyConfigState.h"
#include "database/DatabaseKeys.h"
#include "database/Measure.h"
#include "database/Project.h"
#include "database/Settings.h"
#include "database/SqlDatabase.h"
#include "database/State.h"
#include "database/TableQuery.h"
#include "harness/ErrorTable.h"
#include "harness/StatusEvent.h"
#include "platform/StorageFault.h"
#include "results/ResultsSave.h"

#include <wx/log.h>

#include <climits>
#include <cstdio>
#include <ctime>

using Setting = DatabaseKeys::Setting;
using StateKey = DatabaseKeys::StateKey;

namespace {

// This clock also counts time spent in suspend. For 5 s and 250000000 ns it gives 5250 ms.
int64_t BootTimeMs()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

// The defaults are headless windows, toolkit timers, a report writer that calls Results::Save and
// the boot-time clock. Each is a member that can be replaced later.
Controller::Controller(wxEvtHandler* owner)
    : IController(owner),
      m_windows(RunWindowFactory::Headless()),
      m_timers(TimerFactory::Toolkit()),
      m_reportWriter([](int32_t projectId, const wxString& language) { return Results::Save(projectId, language); }),
      m_bootClock(BootTimeMs)
{
    ActionKeywordMap::Fill();
    // Each handler is bound by id, so timers and endpoints must be created with these ids to reach
    // the right handler.
    Bind(wxEVT_SOCKET, &Controller::OnResponseData, this, CONTROLLER_ENDPOINT_ID);
    Bind(wxEVT_TIMER, &Controller::OnStateTimer, this, STATE_TIMER_ID);
    Bind(wxEVT_TIMER, &Controller::OnBatteryTimerDone, this, BATTERY_TIMER_ID);
    Bind(wxEVT_MENU, &Controller::OnDialogExit, this, DIALOG_EXIT_ID);
    Bind(wxEVT_TIMER, &Controller::OnShutdownTimer, this, SHUTDOWN_TIMER_ID);
}

Controller::~Controller()
{
    Xml2Schema::Cleanup();
    // The states go before the timer and the channel, which they use.
    DestroyStates();
    DeleteTimer();
    delete m_channel;
    m_channel = nullptr;
}

bool Controller::CreateStates()
{
    DestroyStates();

    // A write to a key without its row stores nothing and reports no failure: a run would go
    // on losing its position. Refuse to start instead.
    const wxArrayString present = TableQuery::Strings("SELECT key FROM state", {});
    for (const char* key : DatabaseKeys::StateKeys()) {
        if (present.Index(key) == wxNOT_FOUND) {
            wxLogError("%s: the run state has no row for the key \"%s\"; the database is damaged",
                       "Controller::CreateStates", key);
            return false;
        }
    }

    // The map is keyed by transition key, so a state's answer doubles as the key of the next
    // state.
    m_states[TRANSITION_READY] = std::make_unique<ReadyState>(this, "Ready state");
    m_states[TRANSITION_CONNECTED] = std::make_unique<ConnectedState>(this, "Connected state");
    m_states[TRANSITION_VERIFY_CONFIG] = std::make_unique<VerifyConfigState>(this, "Verify config state");
    m_states[TRANSITION_RECONNECT] = std::make_unique<ReconnectState>(this, "Reconnect state");
    m_states[TRANSITION_RUNNING] = std::make_unique<RunningState>(this, "Running state");
    m_states[TRANSITION_BATTERY] = std::make_unique<BatteryState>(this, "Battery state");
    m_states[TRANSITION_DONE] = std::make_unique<DoneState>(this, "Completed state");
    m_states[TRANSITION_CANCEL] = std::make_unique<CancelState>(this, "Cancel state");
    m_states[TRANSITION_ERROR] = std::make_unique<ErrorState>(this, "Error State");

    m_current = m_states[TRANSITION_READY].get();
    // A fault from an earlier run must not stop this one.
    m_storageFailure.reset();
    StateChangedEvent changed(m_current->GetId(), 0);
    RaiseEvent(changed);
    // The Ready state's answer is not followed: the run only moves on when Run connects.
    m_current->Enter();
    return true;
}

void Controller::DestroyStates()
{
    m_current = nullptr;
    m_states.clear();
    m_lastResponse.reset();
    // The next run's first sample has no predecessor in this process.
    m_lastSampleBootMs.reset();
}

IState* Controller::GetState(int32_t key) const
{
    auto found = m_states.find(key);
    return found == m_states.end() ? nullptr : found->second.get();
}

// Already connected counts as success. Otherwise a run can start only from the Ready state, and
// only when the channel connects.
bool Controller::Run()
{
    if (m_channel && m_channel->IsConnected()) {
        wxLogStatus("%s: controller is already connected to harness", "Controller::Run");
        return true;
    }
    if (!m_current || m_current->GetId() != STATE_READY) {
        wxLogError("%s: the current state (%d) when trying to start the controller is invalid", "Controller::Run",
                   GetStateId());
        return false;
    }
    if (m_channel && m_channel->Connect()) {
        Transition(TRANSITION_CONNECTED);
        return true;
    }
    wxLogError("%s: unable to connect to harness", "Controller::Run");
    return false;
}

bool Controller::Abort()
{
    if (!m_channel || !m_channel->IsConnected()) {
        // While the harness is away (a restart in progress) there is nobody to halt.
        wxLogWarning("%s: the harness is not connected; the run cannot be stopped now", "Controller::Abort");
        return false;
    }
    // The status is set to cancelled before Cleanup and the halt, so a state that handles the
    // halted answer sees the cancel.
    State::SetStatus(RunStatusCanceled);
    if (m_current)
        m_current->Cleanup();
    // Battery polling stops, so no further requests go out after the halt.
    DeleteTimer();
    if (!m_channel->Send(MessageData(MSG_HALT), true)) {
        wxLogError("%s: failed to send a halt message data over to the harness", "Controller::Abort");
        StepFailure::Record(ErrorTable::SendFailed);
        Transition(TRANSITION_ERROR);
        return true;
    }
    // A state that waits for the person or a timer, not for the harness, gets no halted
    // answer: it ends the run here, or the stopped run would wait for ever.
    if (m_current)
        Transition(m_current->Stopped());
    return true;
}

bool Controller::Disconnect()
{
    if (m_channel && m_channel->IsConnected())
        return m_channel->Disconnect();
    return true;
}

bool Controller::Reconnect()
{
    if (!m_channel)
        return false;
    if (m_channel->IsConnected())
        return true;
    // Connecting again is allowed only in the reconnect state; in any other state a lost channel
    // stays down.
    if (GetStateId() == STATE_RECONNECT)
        return m_channel->Connect();
    return false;
}

// The controller owns the channel. Passing the same pointer again is ignored, so it is not deleted
// while still in use.
void Controller::SetChannel(Message* endpoint)
{
    if (endpoint == m_channel)
        return;
    delete m_channel;
    m_channel = endpoint;
}

void Controller::SetResponseMessage(const MessageData& record)
{
    m_lastResponse = std::make_unique<MessageData>(record);
}

wxString Controller::GetStateName() const
{
    return m_current ? m_current->GetName() : wxString();
}

int32_t Controller::GetStateId() const
{
    return m_current ? m_current->GetId() : 0;
}

platform::FailureNote Controller::RunFailureNote()
{
    return platform::FailureNote(SqlDatabase::GetPath().utf8_string() + "-failure");
}

// The note reads "number\ntext", for example "17\nFailed to save …" gives 17 and that text. A note
// that is missing, non-numeric, zero, negative or above INT32_MAX gives nothing.
std::optional<RunFailure> Controller::ReadRunFailureNote()
{
    const wxString text = wxString::FromUTF8(RunFailureNote().Read());
    long number = 0;
    if (!text.BeforeFirst('\n').ToLong(&number) || number <= 0 || number > INT32_MAX)
        return std::nullopt;
    return RunFailure{static_cast<int32_t>(number), text.AfterFirst('\n'), std::nullopt};
}

int32_t Controller::StopOnStorageFailure(int32_t key)
{
    // Only the first fault is recorded; after that the key passes through unchanged, so the error
    // state and the done state can still follow.
    if (m_storageFailure)
        return key;
    const platform::StorageFault fault = platform::StorageFault::First();
    if (!fault)
        return key;
    const int32_t number = ErrorTable::RunStateNotSaved;
    // The run's state lives in the database, which the table's words name; any other file is
    // named by its path, so that the person knows which disk took no more.
    const bool stateFailed = fault.what.empty() || fault.what == SqlDatabase::GetPath().utf8_string();
    const wxString failed =
        stateFailed ? ErrorTable().GetMessage(number) : "Failed to save " + wxString::FromUTF8(fault.what);
    const wxString message = wxString::Format("%s: %s", failed, wxString::FromUTF8(fault.text));
    m_storageFailure = RunFailure{number, message, StepFailure::CurrentPlace()};
    wxLogError("%s: %s", "Controller::StopOnStorageFailure", message);
    // Also where the program's output is kept: the database may be what cannot be written, and
    // where it can, the cause must not read as the step that met it.
    std::fprintf(stderr, "%s: the run stops: %s\n", "Controller::StopOnStorageFailure",
                 static_cast<const char*>(message.utf8_str()));
    if (!RunFailureNote().Write(wxString::Format("%d\n%s", number, message).utf8_string()))
        wxLogError("%s: the cause cannot be kept for the next start", "Controller::StopOnStorageFailure");
    // Into the database too, for as long as it takes some writes; the end writes it again.
    StepFailure::RecordKept(State::GetInt(StateKey::ProjectId), *m_storageFailure);
    const int32_t state = GetStateId();
    // The error and done states are already ending the run, so they keep their own answer instead
    // of being sent back into error.
    if (state == STATE_ERROR || state == STATE_DONE)
        return key;
    return TRANSITION_ERROR;
}

void Controller::Transition(int32_t key)
{
    // A state that answers "stay" may have a request out: the run stops at its answer.
    if (key == TRANSITION_STAY || !m_current)
        return;
    // The loop stops when a state answers stay, when it answers its own state, or when a key names
    // no state, since GetState then returns nullptr.
    IState* next = GetState(StopOnStorageFailure(key));
    while (next && next->GetId() != m_current->GetId()) {
        wxLogStatus("%s: transition the controller from %s to the %s", "Controller::Transition", m_current->GetName(),
                    next->GetName());
        m_current = next;
        StateChangedEvent changed(m_current->GetId(), 0);
        RaiseEvent(changed);
        const int32_t answer = m_current->Enter();
        if (answer == TRANSITION_STAY)
            return;
        next = GetState(StopOnStorageFailure(answer));
    }
}

void Controller::RaiseEvent(wxEvent& event)
{
    if (m_owner)
        m_owner->ProcessEvent(event);
}

void Controller::OnStateTimer(wxTimerEvent&)
{
    if (m_current)
        Transition(m_current->ProcessTimer());
}

void Controller::OnDialogExit(wxCommandEvent&)
{
    if (m_current)
        Transition(m_current->DialogExit());
}

void Controller::OnResponseData(wxSocketEvent& event)
{
    if (!m_channel)
        return;
    // Input yields one record per event; any socket event other than a loss is ignored.
    if (event.GetSocketEvent() == wxSOCKET_INPUT) {
        MessageData record;
        if (m_channel->Receive(record))
            ProcessResponseMessage(record);
        return;
    }
    if (event.GetSocketEvent() != wxSOCKET_LOST)
        return;

    wxLogStatus("%s: lost connection to harness", "Controller::OnResponseData");
    const RunStatus status = State::GetStatus();
    if (status == RunStatusCompleted) {
        wxLogStatus("%s: ignore connection lost when the run is completed", "Controller::OnResponseData");
        m_channel->Disconnect();
    } else if (GetStateId() == STATE_ERROR) {
        wxLogStatus("%s: lost connection while the controller in the error state, transition to done state",
                    "Controller::OnResponseData");
        m_channel->Disconnect();
        Transition(TRANSITION_DONE);
    } else if (status == RunStatusResume) {
        wxLogStatus("%s: connection lost was expected", "Controller::OnResponseData");
        MessageData record;
        while (m_channel->Receive(record))
            ProcessResponseMessage(record);
        m_channel->Disconnect();
        State::SetStatus(RunStatusResume);
        // Only a run still waiting in the running state needs the reconnect state; any other state
        // has already moved on.
        if (GetStateId() == STATE_RUNNING) {
            wxLogStatus("%s: lost connection before receiving a response message from harness",
                        "Controller::OnResponseData");
            Transition(TRANSITION_RECONNECT);
        }
    } else {
        wxLogStatus("%s: unexpectedly lost connection to the harness", "Controller::OnResponseData");
        m_channel->Disconnect();
        StepFailure::Record(ErrorTable::LostHarnessConnection);
        Transition(TRANSITION_ERROR);
    }
}

void Controller::ProcessResponseMessage(const MessageData& record)
{
    // Log lines and status updates never change the state. Only answers to requests, and battery
    // answers, can do that.
    if (record.IsStatusMessage()) {
        StatusMessage(record);
    } else if (record.IsStatusUpdate()) {
        StatusUpdate(record);
    } else if (record.IsResponse()) {
        SetResponseMessage(record);
        // Checked before the state takes the answer up, which would send the next request.
        if (m_current) {
            const int32_t stop = StopOnStorageFailure(TRANSITION_STAY);
            Transition(stop != TRANSITION_STAY ? stop : m_current->ProcessMessage());
        }
    } else if (record.IsBattery()) {
        BatteryAnswer(record);
    } else {
        wxLogStatus("%s: invalid response message (%d)", "Controller::ProcessResponseMessage", record.GetType());
        StepFailure::Record(ErrorTable::InvalidResponse);
        Transition(TRANSITION_ERROR);
    }
}

void Controller::StatusMessage(const MessageData& record)
{
    wxString text;
    record.GetString("msg", text);
    switch (record.GetType()) {
    case MSG_LOG_MESSAGE:
        wxLogMessage("%s", text);
        break;
    case MSG_LOG_ERROR:
        wxLogError("%s", text);
        break;
    case MSG_LOG_WARNING:
    case MSG_LOG_WARNING2:
        wxLogWarning("%s", text);
        break;
    case MSG_LOG_STATUS:
        wxLogStatus("%s", text);
        break;
    default:
        wxLogError("%s: invalid message type (%d)", "Controller::StatusMessage", record.GetType());
        break;
    }
}

void Controller::StatusUpdate(const MessageData& record)
{
    // Each field is copied only when its Valid flag is set and the value can be read. Plugged
    // stays false unless ispluggedValid is set.
    StatusEvent event(0);
    auto flag = [&record](const char* key) {
        bool value = false;
        record.GetBool(key, value);
        return value;
    };
    wxString text;
    if (flag("statusmessageValid") && record.GetString("statusmessage", text))
        event.SetStatusMessage(text);
    int32_t progress = 0;
    if (flag("progressValid") && record.GetInt("progress", progress))
        event.SetProgress(progress);
    if (flag("scenarioValid") && record.GetString("scenario", text))
        event.SetScenario(text);
    if (flag("wlstatusmessageValid") && record.GetString("wlstatusmessage", text))
        event.SetWlStatusMessage(text);
    if (flag("projectValid") && record.GetString("project", text))
        event.SetProject(text);
    if (flag("batterypercentValid")) {
        bool plugged = false;
        if (flag("ispluggedValid"))
            record.GetBool("isplugged", plugged);
        double percent = 0.0;
        record.GetDouble("batterypercent", percent);
        event.SetBattery(percent, plugged);
    }
    RaiseEvent(event);
}

void Controller::BatteryAnswer(const MessageData& record)
{
    int32_t status = 0;
    double charge = 0.0;
    bool plugged = false;
    bool battery = false;
    record.GetInt("status", status);
    record.GetDouble("percent", charge);
    record.GetBool("plugged", plugged);
    record.GetBool("battery", battery);
    const int32_t projectId = State::GetInt(StateKey::ProjectId);

    // A non-zero status is recorded as the failure number itself and stops the polling, but the
    // charge is still stored and reported below.
    if (status != 0) {
        wxLogStatus("%s: battery status error recieved (%d)", "Controller::OnResponseData", status);
        StepFailure::Record(status);
        DeleteTimer();
    }

    if (Project::IsBatteryTest(projectId) && battery) {
        const int32_t scenarioId = State::GetInt(StateKey::ScenarioId);
        const int32_t iteration = State::GetInt(StateKey::CurrentIteration);
        // Read before the insert. After it, GetLastBatteryTime returns the new sample's time, and
        // the difference between the two is the gap.
        const wxDateTime previous = Measure::GetLastBatteryTime(projectId);
        const wxDateTime now = wxDateTime::Now();
        const int64_t nowBoot = m_bootClock();
        Measure::InsertBattery(projectId, scenarioId, iteration, now, charge);
        const double threshold = Settings::GetDouble(Setting::BatteryThreshold, projectId);

        // Within one process the gap is measured on the boot-time clock, which counts a suspend
        // and ignores changes of the local time; after a restart only the stored times remain.
        std::optional<double> gapMinutes;
        if (m_lastSampleBootMs)
            gapMinutes = static_cast<double>((nowBoot - *m_lastSampleBootMs) / 1000) / 60.0;
        else if (previous.IsValid())
            gapMinutes = static_cast<double>(Measure::GetLastBatteryTime(projectId).Subtract(previous).GetSeconds().GetValue()) / 60.0;

        bool kept = true;
        // A gap of 30 minutes or more while charge remains above the threshold fails the run. At
        // or below the threshold, the late sample is deleted and its boot time is not kept, so the
        // next gap is measured from the last kept sample.
        if (gapMinutes && *gapMinutes >= 30.0) {
            if (charge > threshold) {
                StepFailure::Record(ErrorTable::BatteryLogGap);
                SetBatteryPercent(charge);
                Transition(TRANSITION_ERROR);
                return;
            }
            Measure::DeleteLastBattery(projectId);
            kept = false;
        }
        if (kept)
            m_lastSampleBootMs = nowBoot;
        // Reaching the threshold ends the battery phase: the status, the end time and the done
        // flag are set together.
        if (charge <= threshold) {
            State::SetStatus(RunStatusBatteryDone);
            Project::SetBatteryEnd(projectId, now);
            Project::SetBatteryDone(projectId, true);
        }
    }

    SetBatteryPercent(charge);
    StatusEvent event(0);
    event.SetBattery(charge, plugged);
    RaiseEvent(event);
}

void Controller::OnBatteryTimerDone(wxTimerEvent&)
{
    MessageData request(MSG_BATTERY_STATUS);
    request.SetBool("batteryrun", Project::IsBatteryTest(State::GetInt(StateKey::ProjectId)));
    // The timer is re-armed even when the send fails, so polling continues for as long as the run
    // does.
    if (!m_channel || !m_channel->Send(request, true))
        wxLogError("%s: failed to send a request for battery status", "Controller::OnBatteryTimerDone");
    RestartBatteryTimer();
}

void Controller::StartTimer(int32_t seconds)
{
    m_batteryInterval = seconds;
    RestartBatteryTimer();
}

void Controller::RestartBatteryTimer()
{
    // One timer re-armed, rather than a new one made inside its own handler.
    if (!m_batteryTimer)
        m_batteryTimer = CreateTimer(BATTERY_TIMER_ID);
    m_batteryTimer->Stop();
    // Seconds are converted to milliseconds, so an interval of 60 arms the timer for 60000 ms.
    m_batteryTimer->Start(m_batteryInterval * 1000);
}

void Controller::DeleteTimer()
{
    if (m_batteryTimer)
        m_batteryTimer->Stop();
    m_batteryTimer.reset();
}

void Controller::OnShutdownTimer(wxTimerEvent&)
{
    wxLogWarning("Possible system shutdown never occured; reverting back to error");
    // Reached when a restart that was expected has not ended this process before the timer fired.
    StepFailure::Record(ErrorTable::ShutdownNeverCame);
    Transition(TRANSITION_ERROR);
}

void Controller::SetWindowFactory(std::shared_ptr<RunWindowFactory> windows)
{
    // A null factory is ignored, so the existing one stays in place.
    if (windows)
        m_windows = std::move(windows);
}

void Controller::SetTimerFactory(std::shared_ptr<TimerFactory> timers)
{
    if (timers)
        m_timers = std::move(timers);
}

Results::SaveResult Controller::SaveReport(int32_t projectId, const wxString& language)
{
    if (!m_reportWriter) {
        wxLogStatus("%s: no report writer is installed; no report is written for project %d", "Controller::SaveReport",
                    projectId);
        return {false, "no report writer is installed"};
    }
    return m_reportWriter(projectId, language);
}
