/*
 * Runs the configuration checks before a run and shows their results in a verification window.
 * StartVerification picks the step list of the project's first scenario, opens the window and
 * calls the first step, which sends one request to the harness. ProcessMessage turns each answer
 * into rows and calls NextStep. After the last step, NextStep shows a summary and starts a
 * 10-second timer that reruns the whole pass. m_awaiting marks an answer still on its way, and
 * DialogExit and Stopped wait for it. Continue saves VerificationStepCompleted, so later entries
 * go straight to running.
 */
#include "controller/VerifyConfigState.h"

#include "controller/IController.h"
#include "controller/StepFailure.h"
#include "database/Benchmark.h"
#include "database/DatabaseKeys.h"
#include "database/Language.h"
#include "database/Project.h"
#include "database/Settings.h"
#include "database/State.h"
#include "harness/ErrorTable.h"
#include "harness/MessageData.h"
#include "harness/StatusEvent.h"

#include <wx/log.h>

using Product = DatabaseKeys::Product;
using Setting = DatabaseKeys::Setting;
using StateKey = DatabaseKeys::StateKey;

namespace {

wxString Translate(const wxString& text)
{
    // Translates English text into the language the program is set to.
    return Language::Translate(text, "english", Language::GetLanguage(), true);
}

}  // namespace

VerifyConfigState::VerifyConfigState(IController* controller, wxString name) : IState(controller, std::move(name))
{
    m_id = STATE_VERIFY_CONFIG;
    // The battery step is added only when the project is a battery test at construction time, and
    // DoBattery checks again when it runs.
    const bool battery = Project::IsBatteryTest(ProjectId());
    // The three scenario keys get the same steps, and a first scenario with any other key skips
    // verification.
    for (const char* key : {"PR", "CR", "WB"}) {
        std::vector<VerificationStep>& steps = m_stepLists[key];
        steps.push_back({"Wireless Adapter", &VerifyConfigState::DoWireless});
        if (battery)
            steps.push_back({"Battery 1 Charge", &VerifyConfigState::DoBattery});
    }
}

VerifyConfigState::~VerifyConfigState()
{
    // Stops the refresh timer and closes a window still on screen, so that nothing fires or stays
    // shown after the state is gone.
    if (m_timer)
        m_timer->Stop();
    if (m_window && m_window->IsShown())
        m_window->Close(true);
}

wxString VerifyConfigState::ResultText(int result)
{
    return result == PASS ? "PASS" : result == WARNING ? "WARNING" : "FAIL";
}

int32_t VerifyConfigState::Enter()
{
    wxLogStatus("%s: Entering state", "VerifyConfigState::Enter");
    // Each entry opens a fresh window and clears the flags left by an earlier visit.
    if (m_window)
        m_window->Close(true);
    m_window.reset();
    m_exitPending = false;
    m_awaiting = false;
    m_stopped = false;
    return StartVerification();
}

int32_t VerifyConfigState::StartVerification()
{
    const int32_t projectId = ProjectId();
    // Once the user has continued, entering this state again goes straight to running.
    if (State::GetBool(StateKey::VerificationStepCompleted))
        return TRANSITION_RUNNING;
    const wxArrayString scenarios = Project::GetScenarioList(projectId);
    if (!scenarios.empty())
        m_scenarioKey = scenarios[0];
    // A key with no step list skips verification. With no scenarios, the key keeps whatever value
    // it had, and if that key has a list, the window opens without running any checks.
    auto found = m_stepLists.find(m_scenarioKey);
    if (found == m_stepLists.end())
        return TRANSITION_RUNNING;
    if (!m_window) {
        const wxString title = wxString::Format("%s %s %s", Benchmark::GetValue(Product::Company),
                                                Benchmark::GetValue(Product::BenchmarkName), Benchmark::GetValue(Product::Version));
        m_window = m_controller->Windows().CreateVerifyWindow(m_controller, title);
        // With the exit-application setting on, the window is told to continue by itself.
        if (Settings::GetBool(Setting::ExitApplication, projectId))
            m_window->EnableAutoContinue();
    }
    // The window is not shown again while a wizard runs in it or while it is already on screen.
    if (!m_window->IsShown() && !m_window->IsWizardRunning())
        m_window->Show();
    m_window->RefreshList();
    if (scenarios.empty())
        return TRANSITION_STAY;
    m_steps = &found->second;
    m_current = 0;
    if (m_steps->empty())
        return TRANSITION_STAY;
    // Calls the first step through its member pointer, and that step's transition becomes the
    // state's answer.
    return (this->*(*m_steps)[0].operation)();
}

int32_t VerifyConfigState::SendCheck(int32_t type, const char* where)
{
    // A failed send records SendFailed and ends in the error state; otherwise m_awaiting stays set
    // until ProcessMessage takes the answer.
    if (!Send(MessageData(type))) {
        wxLogError("%s: failed to send message to harness", where);
        StepFailure::Record(ErrorTable::SendFailed);
        return TRANSITION_ERROR;
    }
    m_awaiting = true;
    return TRANSITION_STAY;
}

int32_t VerifyConfigState::DoWireless()
{
    return SendCheck(MSG_WIRELESS_ADAPTER_STATUS, "VerifyConfigState::DoWireless");
}

int32_t VerifyConfigState::DoBattery()
{
    // When the project is no longer a battery test, this step writes no row and moves straight on.
    if (!Project::IsBatteryTest(ProjectId()))
        return NextStep();
    return SendCheck(MSG_GET_BATTERY_CONDITION, "VerifyConfigState::DoBattery");
}

int32_t VerifyConfigState::NextStep()
{
    // m_current moves past the last step to reach the summary branch below.
    ++m_current;
    if (m_steps && m_current < m_steps->size())
        return (this->*(*m_steps)[m_current].operation)();
    // A null m_steps marks the pass as finished, so ProcessMessage rejects any answer that arrives
    // later.
    m_steps = nullptr;
    m_timer = m_controller->CreateTimer(STATE_TIMER_ID);
    // After 10000 ms, ProcessTimer reruns the whole pass and refreshes the rows while the window
    // waits for the user.
    m_timer->Start(10000);
    if (m_window) {
        m_window->ShowSummary();
        m_window->UpdateUnplugNote(Project::IsBatteryTest(ProjectId()));
    }
    return TRANSITION_STAY;
}

void VerifyConfigState::SetRow(const wxString& title, int result, const wxString& text)
{
    if (m_window)
        m_window->SetItem(title, result, text, true);
    wxLogStatus("%s (%s): %s", title, ResultText(result), text);
}

int32_t VerifyConfigState::ProcessMessage()
{
    const MessageData* response = m_controller->GetResponseMessage();
    if (!response || !m_awaiting || !m_steps) {
        // No step is waiting (the answer of an earlier pass, or after the last step).
        wxLogStatus("%s: unexpected response message data", "VerifyConfigState::ProcessMessage");
        StepFailure::Record(ErrorTable::InvalidResponse);
        return TRANSITION_ERROR;
    }
    m_awaiting = false;
    // The stop check comes after m_awaiting is cleared, so Stopped's deferred cancel takes effect
    // on this answer.
    if (m_stopped)
        return Cancelled("VerifyConfigState::ProcessMessage", "the run was stopped during verification");
    const wxString stepName = (*m_steps)[m_current].name;
    int32_t answer;
    if (response->MatchesRequest(MSG_GET_BATTERY_CONDITION)) {
        answer = ProcessBatteryAnswer(*response);
    } else if (response->MatchesRequest(MSG_WIRELESS_ADAPTER_STATUS)) {
        wxLogStatus("%s: received wireless adapter info", "VerifyConfigState::ProcessMessage");
        // The status defaults to adapter-not-found, so an answer without the field fails.
        int32_t status = ErrorTable::WirelessAdapterNotFound;
        wxString gateway;
        response->GetInt("wirelssadaptertatus", status);
        response->GetString("gateway", gateway);
        int result = PASS;
        wxString text = wxString::Format("%s OK (%s)", Translate("Wireless connection"), gateway);
        if (status != 0) {
            result = FAIL;
            text = ErrorTable().GetMessage(status);
            // Only the gateway-unreachable text is given the gateway, which replaces its %s.
            if (status == ErrorTable::WirelessGatewayUnreachable)
                text.Replace("%s", gateway);
        }
        SetRow(stepName, result, text);
        answer = NextStep();
    } else if (response->MatchesRequest(MSG_VOLUME_CHECK)) {
        wxLogStatus("%s: received volume info", "VerifyConfigState::ProcessMessage");
        // A missing volumestatus stays 1 and so counts as FAIL.
        int32_t status = 1;
        response->GetInt("volumestatus", status);
        SetRow(stepName, status == 0 ? PASS : FAIL,
               status == 0 ? "Blu-ray workload disc found" : "Blu-ray workload disc not found");
        answer = NextStep();
    } else {
        wxLogStatus("%s: unexpected response message data", "VerifyConfigState::ProcessMessage");
        StepFailure::Record(ErrorTable::InvalidResponse);
        return TRANSITION_ERROR;
    }
    // The user left the window while this answer was on its way: act on the exit now.
    if (m_exitPending && answer == TRANSITION_STAY)
        return DialogExit();
    return answer;
}

int32_t VerifyConfigState::ProcessBatteryAnswer(const MessageData& response)
{
    const int32_t projectId = ProjectId();
    const bool batteryRun = Project::IsBatteryTest(projectId);
    const wxString chargeLabel = Translate("Battery charge");
    const wxString healthLabel = Translate("Battery health");
    int32_t count = 0;
    bool plugged = false;
    bool battery = false;
    double overall = 0.0;
    response.GetInt("batterycount", count);
    response.GetBool("plugged", plugged);
    response.GetBool("battery", battery);
    response.GetDouble("overallpercent", overall);

    // In a battery run, a system without a battery fails both rows and moves on without reading
    // the batteries.
    if (batteryRun && !battery) {
        SetRow(chargeLabel, FAIL, "No battery in the system");
        SetRow(healthLabel, FAIL, "No battery in the system");
        return NextStep();
    }
    // Unplugged AC power only warns, and in any other case an AC Power row left by an earlier pass
    // is removed.
    if (batteryRun && !plugged) {
        SetRow("AC Power", WARNING, "AC power is unplugged");
    } else if (m_window) {
        m_window->RemoveItem("AC Power");
    }
    // Passes the overall charge and the plug state to the owner at once through a status event.
    StatusEvent event(0);
    event.SetBattery(overall, plugged);
    if (m_controller->GetOwner())
        m_controller->GetOwner()->ProcessEvent(event);

    for (int32_t i = 1; i <= count; ++i) {
        // A battery whose readings are missing counts as empty and worn out: a FAIL-free pass
        // must rest on real readings.
        double charge = 0.0;
        double wear = 1.0;
        response.GetDouble(wxString::Format("%s%d", "percent", i), charge);
        response.GetDouble(wxString::Format("%s%d", "wear", i), wear);
        // Readings are fractions: 0.996 gives 100.1, which truncates to 100 and passes, while
        // 0.994 gives 99.9, which becomes 99 and warns.
        const int chargePercent = static_cast<int>(charge * 100 + 0.5);
        // Health is one minus wear: a wear of 0.25 gives a health of 0.75, shown as 75% and a
        // WARNING because it is below 0.8.
        const double health = 1.0 - wear;
        const int healthPercent = static_cast<int>(health * 100 + 0.5);
        wxString chargeTitle = chargeLabel;
        wxString healthTitle = healthLabel;
        // With several batteries, each title carries the battery's number, so each battery gets
        // its own pair of rows.
        if (count > 1) {
            chargeTitle = wxString::Format("%s %d %s", Translate("Battery"), i, Translate("Charge"));
            healthTitle = wxString::Format("%s %d %s", Translate("Battery"), i, Translate("Health"));
        }
        if (chargePercent >= 100)
            SetRow(chargeTitle, PASS, wxString::Format("%s 100%%", chargeLabel));
        else
            SetRow(chargeTitle, WARNING, wxString::Format("%s %d%%", chargeLabel, chargePercent));
        SetRow(healthTitle, health < 0.8 ? WARNING : PASS, wxString::Format("%s %d%%", healthLabel, healthPercent));
    }
    return NextStep();
}

int32_t VerifyConfigState::ProcessTimer()
{
    wxLogStatus("%s: refresh configuration verification info", "VerifyConfigState::ProcessTimer");
    // The timer fired once, so it is dropped here, and the next pass creates a new one.
    m_timer.reset();
    return StartVerification();
}

int32_t VerifyConfigState::DialogExit()
{
    if (!m_window)
        return TRANSITION_STAY;
    // Leaving while a check's answer is on its way would let that answer meet the next state
    // as an unexpected response; the exit waits for it.
    if (m_awaiting) {
        m_exitPending = true;
        return TRANSITION_STAY;
    }
    m_exitPending = false;
    if (m_timer)
        m_timer->Stop();
    m_timer.reset();
    // The window is hidden before its exit code is read, and is released afterwards.
    m_window->Close(false);
    const int code = m_window->GetExitCode();
    m_window.reset();
    if (code == WINDOW_CONTINUE) {
        // Saved in the run state so that a later entry skips verification.
        State::SetInt(StateKey::VerificationStepCompleted, 1);
        return TRANSITION_RUNNING;
    }
    return Cancelled("VerifyConfigState::DialogExit", "user cancelled during verification dialog");
}

int32_t VerifyConfigState::Cancelled(const char* where, const char* why)
{
    wxLogStatus("%s: %s", where, why);
    // RecordNumber keeps any cause already on the project and records CancelledByUser as the
    // number.
    StepFailure::RecordNumber(ErrorTable::CancelledByUser);
    return TRANSITION_CANCEL;
}

// Unlike DialogExit, this removes the timer and the window at once without waiting for an
// outstanding answer.
void VerifyConfigState::Cleanup()
{
    if (m_timer)
        m_timer->Stop();
    m_timer.reset();
    if (m_window)
        m_window->Close(true);
    m_window.reset();
}

int32_t VerifyConfigState::Stopped()
{
    // A check's answer still on its way ends the run when it comes.
    m_stopped = true;
    if (m_awaiting)
        return TRANSITION_STAY;
    return Cancelled("VerifyConfigState::Stopped", "the run was stopped during verification");
}
