#include "controller/RunningState.h"

#include "common/Registry.h"
#include "common/Xml2Document.h"
#include "controller/ActionKeywordMap.h"
#include "controller/BatteryEstimator.h"
#include "controller/IController.h"
#include "controller/StepFailure.h"
#include "database/Aggregation.h"
#include "database/Benchmark.h"
#include "database/Language.h"
#include "database/Project.h"
#include "database/Scenario.h"
#include "database/Scores.h"
#include "database/Settings.h"
#include "database/State.h"
#include "database/Sysinfo.h"
#include "harness/StatusEvent.h"
#include "platform/PowerSchemeStore.h"
#include "platform/X11Screen.h"
#include "sysdesc/MSInfo32.h"

#include <wx/log.h>

namespace {

const char* const kPowerSchemesKey = "HKLM\\SYSTEM\\ControlSet001\\Control\\Power\\User\\PowerSchemes";

}  // namespace

RunningState::RunningState(IController* controller, wxString name) : IState(controller, std::move(name))
{
    m_id = STATE_RUNNING;
}

RunningState::~RunningState()
{
    if (m_shutdownTimer)
        m_shutdownTimer->Stop();
}

int32_t RunningState::Enter()
{
    wxLogStatus("%s: Entering state", "RunningState::Enter");
    return Next();
}

int32_t RunningState::Next()
{
    for (;;) {
        const int32_t current = State::GetInt("aggregation_id");
        wxLogError("%s: current aggregation ID: %d", "RunningState::Next", current);
        int32_t next;
        if (current == -1) {
            next = Aggregation::GetFirstId();
        } else {
            next = Aggregation::GetNextId(current);
            wxLogError("%s: Next aggregation ID: %d", "RunningState::Next", next);
        }
        State::SetInt("first_run", 0);
        if (next < 0) {
            // A list that cannot be read is no finished run.
            wxLogError("%s: the run's list of steps cannot be read", "RunningState::Next");
            StepFailure::Record(2000);
            return TRANSITION_ERROR;
        }
        if (next == 0)
            return TRANSITION_DONE;
        State::SetInt("aggregation_id", next);

        const int32_t projectId = ProjectId();
        if (Project::GetErrorNumber(projectId) == 2018) {
            wxLogError("%s: unexpected reboot", "RunningState::Next");
            return TRANSITION_ERROR;
        }
        const int32_t scenarioId = Aggregation::GetScenarioId(next);
        if (scenarioId != 0 && !Scenario::IsEnabled(scenarioId, 0))
            continue;
        return CreateMessageData(next);
    }
}

int32_t RunningState::ProcessTimer()
{
    const int32_t current = State::GetInt("aggregation_id");
    if (current == 0)
        return TRANSITION_DONE;
    return CreateMessageData(current);
}

int32_t RunningState::CreateMessageData(int32_t aggregationId)
{
    const wxString keyword = Aggregation::GetType(aggregationId);
    const int32_t type = ActionKeywordMap::Lookup(keyword);
    m_request = std::make_unique<MessageData>();
    if (!FillMessageData(keyword, *m_request)) {
        wxLogStatus("%s: failed to create message data", "RunningState::CreateMessageData");
        wxLogStatus("%s: message type: %d", "RunningState::CreateMessageData", type);
        return TRANSITION_ERROR;
    }
    wxLogStatus("%s: send message now", "RunningState::CreateMessageData");
    if (!Send(*m_request)) {
        wxLogError("%s: failed to send a request message data over to the harness", "RunningState::CreateMessageData");
        StepFailure::Record(2006);
        return TRANSITION_ERROR;
    }
    wxLogStatus("%s: message was sent successfully", "RunningState::CreateMessageData");
    return TRANSITION_STAY;
}

bool RunningState::InConditioningIteration(int32_t projectId)
{
    return Settings::GetBool("conditioning_run", projectId) && State::GetBool("is_iteration") &&
           State::GetInt("current_iteration") == 0;
}

bool RunningState::FillMessageData(const wxString& keyword, MessageData& record)
{
    const int32_t projectId = ProjectId();
    const int32_t row = State::GetInt("aggregation_id");
    const int32_t type = ActionKeywordMap::Lookup(keyword);
    const int32_t scenarioId = Aggregation::GetScenarioId(row);

    switch (type) {
    case MSG_REBOOT:
        State::SetStatus(RunStatusResume);
        State::SetValue("reboot_script_count", State::GetValue("script_count"));
        record.SetType(type);
        record.SetBool("noreboot", Settings::GetBool("no_reboot", projectId));
        record.SetBool("debug", true);
        return true;
    case MSG_IDLE:
    case MSG_SET_UI_MODE:
    case MSG_RUN_SYSTEM_CONFIG:
    case MSG_RESTORE_SYSTEM_CONFIG:
    case MSG_DISABLE_NETWORK:
    case MSG_ENABLE_NETWORK:
    case MSG_ITERATION_END:
        record.SetType(type);
        return true;
    case MSG_SCENARIO_INITIALIZE:
        return CreateScenarioMessageData(record, row, projectId, "initialize");
    case MSG_SCENARIO_SCRIPT:
        return CreateScenarioMessageData(record, row, projectId, "script");
    case MSG_SCENARIO_VERIFY:
        return CreateScenarioMessageData(record, row, projectId, "verify");
    case MSG_SECURITY:
    case MSG_DECRYPT:
    case MSG_ENCRYPT:
        record.SetType(type);
        record.SetInt("scenario", scenarioId);
        return true;
    case MSG_PROCESS_IDLE_TASKS:
        record.SetType(type);
        record.SetLong("preidle", 0);
        record.SetLong("postidle", 0);
        return true;
    case MSG_CHECKPOINT:
        record.SetType(type);
        State::SetInt("retry_count", 0);
        State::SetInt("last_checkpoint", row);
        return true;
    case MSG_PREFETCH_FOLDER:
        record.SetType(type);
        record.SetBool("restore", !InConditioningIteration(projectId));
        record.SetString("group", Scenario::GetAbbr(scenarioId, 0));
        return true;
    case MSG_SAVE_PREFETCH:
        record.SetType(type);
        record.SetBool("saveprefetch", InConditioningIteration(projectId));
        record.SetString("group", Scenario::GetAbbr(scenarioId, 0));
        return true;
    case MSG_VERIFY_SETTINGS: {
        record.SetType(type);
        const wxArrayString words = wxSplit(Settings::GetValue("screen_resolution", projectId), ' ');
        wxArrayString parts;
        for (const wxString& word : words) {
            if (!word.empty())
                parts.Add(word);
        }
        wxString width;
        wxString height;
        if (parts.size() >= 3) {
            width = parts[0];
            height = parts[2];
        } else {
            wxLogWarning("%s: Failed to verify original screen resolution ", "RunningState::CreateMessageData");
        }
        record.SetString("originalwidth", width);
        record.SetString("originalheight", height);
        record.SetBool("nosysinfo", Settings::GetBool("no_system_information", projectId));
        record.SetString("powerplan", Settings::GetValue("power_plan", projectId));
        record.SetString("powerslider", Settings::GetValue("power_slider_overlay", projectId));
        return true;
    }
    case MSG_SYSTEM_INFO:
        record.SetType(type);
        record.SetBool("nosysinfo", Settings::GetBool("no_system_information", projectId));
        return true;
    case MSG_ITERATION_BEGIN:
        record.SetType(type);
        State::SetInt("is_iteration", 1);
        return true;
    case MSG_BATTERY:
        record.SetType(type);
        State::SetInt("scenario_id", scenarioId);
        return true;
    default:
        StepFailure::Record(2002);
        return false;
    }
}

bool RunningState::CreateScenarioMessageData(MessageData& record, int32_t aggregationId, int32_t projectId,
                                             const wxString& section)
{
    const int32_t scenarioId = Aggregation::GetScenarioId(aggregationId);
    record.SetType(MSG_RUN_SCENARIO);
    State::SetInt("scenario_id", scenarioId);
    m_controller->SetSection(Scenario::GetAbbr(scenarioId, 0));
    record.SetInt("scenario_id", scenarioId);
    record.SetString("section", section);
    record.SetInt("scriptcount", State::GetInt("script_count"));
    record.SetInt("totalscripts", Settings::GetInt("total_scripts", projectId));
    record.SetInt("idlemult", Settings::GetInt("idle_multiplier", projectId));
    record.SetString("wirelessipaddress", wxString());
    if (!ResetPowerMeterComponent()) {
        wxLogError("%s: Failed to write default power testing parameters", "RunningState::CreateScenarioMessageData");
        StepFailure::Record(2017);
        return false;
    }
    if (Settings::GetBool("power_test", projectId) && !SetPowerTestParameters()) {
        wxLogError("%s: Failed to write power testing parameters", "RunningState::CreateScenarioMessageData");
        StepFailure::Record(2017);
        return false;
    }
    return true;
}

bool RunningState::SetPowerTestParameters()
{
    const int32_t projectId = ProjectId();
    if (!Settings::GetBool("power_test", projectId))
        return true;
    return SetComponentValue("POWER_COMPORT", wxString::Format("%i", Settings::GetInt("power_meter_com_port", projectId))) &&
           SetComponentValue("POWER_METER_TYPE", wxString::Format("%i", Settings::GetInt("power_meter_type", projectId))) &&
           SetComponentValue("POWER_MINMEM", "7200") && SetComponentValue("POWER_DUMPFILE", wxString());
}

int32_t RunningState::ProcessMessage()
{
    const int32_t projectId = ProjectId();
    const RunStatus runStatus = State::GetStatus();
    if (runStatus == RunStatusCanceled) {
        wxLogStatus("%s: the user has cancelled the run", "RunningState::ProcessMessage");
        StepFailure::RecordNumber(2012);
        return TRANSITION_ERROR;
    }
    const MessageData* response = m_controller->GetResponseMessage();
    int32_t status = -1;
    if (response)
        response->GetInt("status", status);
    if (!m_request || !response || !response->MatchesRequest(m_request->GetType())) {
        StepFailure::RecordNumber(2005);
        return TRANSITION_ERROR;
    }

    if (status != 0) {
        wxLogStatus("error status : %d", status);
        wxString message;
        response->GetString("errormessage", message);
        if (response->MatchesRequest(MSG_RUN_SCENARIO)) {
            wxString scenario;
            response->GetString("name", scenario);
            const wxString line = wxString::Format(
                "ERROR: %s, Version: %s, Project: %s, Scenario: %s, Iteration: %d, Retry: %d",
                Benchmark::GetValue("benchmark_name"), Benchmark::GetValue("version"), Project::GetName(projectId),
                scenario, State::GetInt("current_iteration"), State::GetInt("retry_count"));
            // A script killed by the shutdown at the end of a battery run is no error. The
            // battery phase may already have reached its threshold ("batterydone") by then.
            if (status > 0x40000000 && Project::IsBatteryTest(projectId) &&
                (runStatus == RunStatusUnknown || runStatus == RunStatusBatteryDone)) {
                wxLogStatus("Translating error code (%d) to success due to possible shutdown", status);
                wxLogStatus("Waiting %d seconds for system shutdown", 120);
                if (m_shutdownTimer)
                    m_shutdownTimer->Stop();
                m_shutdownTimer = m_controller->CreateTimer(SHUTDOWN_TIMER_ID);
                m_shutdownTimer->Start(120000);
                return TRANSITION_STAY;
            }
            wxLogStatus("%s", line);
        }
        wxLogStatus("%s: %s (%d)", "RunningState::ProcessMessage", message, status);
        StepFailure::Record(status, message);
        return TRANSITION_ERROR;
    }

    switch (m_request->GetType()) {
    case MSG_IDLE:
        // An idle step ends when the harness answers it; waiting on would stall the run.
        return Next();
    case MSG_RUN_SCENARIO:
        return ProcessScenarioAnswer(*response);
    case MSG_SECURITY:
    case MSG_PREFETCH_FOLDER:
    case MSG_SAVE_PREFETCH:
    case MSG_CHECKPOINT:
    case MSG_DECRYPT:
    case MSG_VERIFY_SETTINGS:
    case MSG_PROCESS_IDLE_TASKS:
    case MSG_DISABLE_NETWORK:
    case MSG_ENABLE_NETWORK:
    case MSG_RUN_SYSTEM_CONFIG:
    case MSG_RESTORE_SYSTEM_CONFIG:
    case MSG_ITERATION_BEGIN:
    case MSG_SET_UI_MODE:
        return Next();
    case MSG_ENCRYPT:
        wxLogStatus("%s: encryption has completed successfully", "RunningState::ProcessMessage");
        return Next();
    case MSG_SYSTEM_INFO:
        return ProcessSystemInformation(*response);
    case MSG_REBOOT:
        return TRANSITION_RECONNECT;
    case MSG_ITERATION_END:
        return ProcessIterationEnd();
    case MSG_BATTERY:
        return ProcessBatteryAnswer();
    default:
        StepFailure::Record(2004);
        return TRANSITION_ERROR;
    }
}

int32_t RunningState::ProcessScenarioAnswer(const MessageData& response)
{
    int32_t scripts = 0;
    response.GetInt("scriptcount", scripts);
    State::SetInt("script_count", scripts);
    const int32_t projectId = ProjectId();
    const int32_t row = State::GetInt("aggregation_id");
    const int32_t iteration = State::GetInt("current_iteration");
    if (Aggregation::GetType(row) == "scenario_script" && Project::IsBatteryTest(projectId) &&
        State::GetBool("is_iteration") && iteration > 0) {
        const int32_t scenarioId = Aggregation::GetScenarioId(row);
        for (int32_t i = 1; i < iteration; ++i)
            Scores::ComputeIterationPerformance(projectId, scenarioId, i);
        BatteryEstimator estimator;
        StatusEvent event(0);
        event.SetBatteryEstimate(estimator.Estimate(m_controller->GetBatteryPercent(), projectId));
        if (m_controller->GetOwner())
            m_controller->GetOwner()->ProcessEvent(event);
    }
    return Next();
}

int32_t RunningState::ProcessSystemInformation(const MessageData& response)
{
    wxLogStatus("%s: received system information", "RunningState::ProcessMessage");
    const int32_t projectId = ProjectId();
    Xml2Document description;
    response.GetXml("doc", description);
    wxString powercfg;
    response.GetString("powercfg", powercfg);
    Sysinfo::TranslateXml(description, Language::GetLanguage(), "english");
    Sysinfo::Insert(projectId, description, Language::GetLanguage(), powercfg);

    if (Settings::GetValue("screen_resolution", projectId).empty()) {
        // Without a screen there is no resolution to record; none is made up.
        if (const auto mode = platform::X11Screen::PrimaryMode())
            Settings::SetValue("screen_resolution", wxString::Format("%d x %d", mode->width, mode->height), projectId);
    }
    if (Settings::GetValue("power_plan", projectId).empty()) {
        platform::PowerSchemeStore store;
        std::string scheme;
        if (store.Open() && store.GetActiveScheme(scheme) && !scheme.empty())
            Settings::SetValue("power_plan", "{" + wxString::FromUTF8(scheme) + "}", projectId);
    }
    if (Settings::GetValue("power_slider_overlay", projectId).empty())
        Settings::SetValue("power_slider_overlay", ReadRegistryString(kPowerSchemesKey, "ActiveOverlayDcPowerScheme"),
                           projectId);

    if (Settings::GetBool("no_system_information", projectId) || Settings::GetBool("no_reboot", projectId) ||
        Settings::GetBool("no_auto_config", projectId))
        return Next();
    {
        MSInfo32 parser(&description);
        if (description.IsOk() && parser.HasValidMinimumSystemInformation())
            return Next();
    }
    Settings::SetBool("sysinfo_valid", false, projectId);
    const int answer = m_controller->Windows().ShowTimedMessage(
        "System Information Not Valid\n",
        "Error reading system configuration information. Changing your system language may resolve this issue. If you "
        "choose to proceed, your results will be marked as invalid for submission.",
        "Exiting", 180, "Continue", "Exit", WINDOW_CANCEL, 1);
    if (answer == WINDOW_CANCEL) {
        StepFailure::Record(2022);
        return TRANSITION_ERROR;
    }
    return Next();
}

int32_t RunningState::ProcessIterationEnd()
{
    const int32_t projectId = ProjectId();
    const int32_t count = Settings::GetInt("iteration_count", projectId);
    const int32_t iteration = State::GetInt("current_iteration");
    if (iteration < count) {
        if (Project::IsBatteryTest(projectId) && !Settings::GetBool("battery_user_enabled_iterations", projectId))
            Project::SetIterations(projectId, iteration);
        State::SetInt("aggregation_id", Aggregation::GetIterationBeginId());
        State::SetInt("current_iteration", iteration + 1);
    } else {
        State::SetInt("is_iteration", 0);
        State::SetInt("last_checkpoint", -1);
    }
    return Next();
}

int32_t RunningState::ProcessBatteryAnswer()
{
    const int32_t projectId = ProjectId();
    if (!Settings::GetBool("conditioning_run", projectId))
        return TRANSITION_BATTERY;
    if (State::GetBool("is_iteration") && State::GetInt("current_iteration") > 0)
        return TRANSITION_BATTERY;
    return Next();
}
