/*
 * Drives a run through the aggregation rows stored in the database. Next walks to the next enabled
 * row. CreateMessageData turns that row's keyword into a request and sends it to the harness.
 * ProcessMessage checks the answer against the kept request, then moves on, changes state or
 * records a failure. The current row, iteration, retry count and checkpoint are kept in State, and
 * Next always starts from the stored row. m_request holds the single request in flight and its
 * type decides how the answer is handled, so an answer is only accepted after a request was built.
 */
#include "controller/RunningState.h"

#include "common/Registry.h"
#include "common/Xml2Document.h"
#include "controller/ActionKeywordMap.h"
#include "controller/BatteryEstimator.h"
#include "controller/IController.h"
#include "controller/StepFailure.h"
#include "database/Aggregation.h"
#include "database/Benchmark.h"
#include "database/DatabaseKeys.h"
#include "database/Language.h"
#include "database/Project.h"
#include "database/Scenario.h"
#include "database/Scores.h"
#include "database/Settings.h"
#include "database/State.h"
#include "database/Sysinfo.h"
#include "harness/ErrorTable.h"
#include "harness/StatusEvent.h"
#include "platform/PowerSchemeStore.h"
#include "platform/X11Screen.h"
#include "sysdesc/MSInfo32.h"

#include <wx/log.h>

using Product = DatabaseKeys::Product;
using Setting = DatabaseKeys::Setting;
using StateKey = DatabaseKeys::StateKey;

namespace {

// Read in ProcessSystemInformation for the DC overlay scheme, but only when no overlay is stored
// yet.
const char* const kPowerSchemesKey = "HKLM\\SYSTEM\\ControlSet001\\Control\\Power\\User\\PowerSchemes";

}  // namespace

RunningState::RunningState(IController* controller, wxString name) : IState(controller, std::move(name))
{
    m_id = STATE_RUNNING;
}

// Stops a pending shutdown timer before the state and its timer are destroyed.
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

// A stored -1 starts from the first row. GetNextId answers 0 at the end of the list and a negative
// value when the list cannot be read. Rows of a disabled scenario are skipped inside the loop. For
// example, if the stored row is 7 and row 8 belongs to a disabled scenario, the loop asks for the
// row after 8.
int32_t RunningState::Next()
{
    // The walk goes on from the step it wrote, not from what it reads back: a write that
    // failed would hold it on one row.
    int32_t current = State::GetInt(StateKey::AggregationId);
    for (;;) {
        wxLogError("%s: current aggregation ID: %d", "RunningState::Next", current);
        int32_t next;
        if (current == -1) {
            next = Aggregation::GetFirstId();
        } else {
            next = Aggregation::GetNextId(current);
            wxLogError("%s: Next aggregation ID: %d", "RunningState::Next", next);
        }
        // FirstRun is cleared on every pass, even when the walk then ends or fails.
        State::SetInt(StateKey::FirstRun, 0);
        if (next < 0) {
            // A list that cannot be read is no finished run.
            wxLogError("%s: the run's list of steps cannot be read", "RunningState::Next");
            StepFailure::Record(ErrorTable::UnknownControllerError);
            return TRANSITION_ERROR;
        }
        // The run ends without writing 0 to the stored row, which keeps the last row taken.
        if (next == 0)
            return TRANSITION_DONE;
        State::SetInt(StateKey::AggregationId, next);
        current = next;

        // The check runs on each row taken, after the new row is already stored.
        const int32_t projectId = ProjectId();
        // Recorded as the run was taken up: it ends through its error path.
        const int32_t recorded = Project::GetErrorNumber(projectId);
        if (recorded == ErrorTable::UnexpectedReboot || recorded == ErrorTable::RunStateNotSaved ||
            recorded == ErrorTable::SystemConfigFailed) {
            wxLogError("%s: %s", "RunningState::Next",
                       recorded == ErrorTable::UnexpectedReboot   ? "unexpected reboot"
                       : recorded == ErrorTable::RunStateNotSaved ? "the run state was not saved"
                                                                  : "the machine's configuration is not in place");
            return TRANSITION_ERROR;
        }
        const int32_t scenarioId = Aggregation::GetScenarioId(next);
        // A scenario id of 0 means the row belongs to no scenario and always runs. A disabled
        // scenario's row sends nothing, but it is already stored as current.
        if (scenarioId != 0 && !Scenario::IsEnabled(scenarioId, 0))
            continue;
        return CreateMessageData(next);
    }
}

// Sends the stored row's request again instead of advancing; a stored 0 ends the run.
int32_t RunningState::ProcessTimer()
{
    const int32_t current = State::GetInt(StateKey::AggregationId);
    if (current == 0)
        return TRANSITION_DONE;
    return CreateMessageData(current);
}

// Each call replaces m_request, dropping any earlier request. Every false return from
// FillMessageData has already recorded its own error, so only a log is added here. type is looked
// up only for that log.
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
    // On success the state stays put; the harness's answer arrives later through ProcessMessage.
    if (!Send(*m_request)) {
        wxLogError("%s: failed to send a request message data over to the harness", "RunningState::CreateMessageData");
        StepFailure::Record(ErrorTable::SendFailed);
        return TRANSITION_ERROR;
    }
    wxLogStatus("%s: message was sent successfully", "RunningState::CreateMessageData");
    return TRANSITION_STAY;
}

// True only in iteration 0 of an iterating conditioning run. That pass saves prefetch data, and
// every other pass restores it.
bool RunningState::InConditioningIteration(int32_t projectId)
{
    return Settings::GetBool(Setting::ConditioningRun, projectId) && State::GetBool(StateKey::IsIteration) &&
           State::GetInt(StateKey::CurrentIteration) == 0;
}

bool RunningState::FillMessageData(const wxString& keyword, MessageData& record)
{
    const int32_t projectId = ProjectId();
    // Next or ProcessTimer has just stored this row, so it is the row being sent.
    const int32_t row = State::GetInt(StateKey::AggregationId);
    const int32_t type = ActionKeywordMap::Lookup(keyword);
    const int32_t scenarioId = Aggregation::GetScenarioId(row);

    switch (type) {
    // The run is marked as resuming, and ScriptCount is copied to RebootScriptCount before the
    // request leaves. The harness's answer leads to TRANSITION_RECONNECT.
    case MSG_REBOOT:
        State::SetStatus(RunStatusResume);
        State::SetValue(StateKey::RebootScriptCount, State::GetValue(StateKey::ScriptCount));
        record.SetType(type);
        record.SetBool("noreboot", Settings::GetBool(Setting::NoReboot, projectId));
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
    // The retry count is reset and this row becomes the last checkpoint when the request is built,
    // before the harness answers.
    case MSG_CHECKPOINT:
        record.SetType(type);
        State::SetInt(StateKey::RetryCount, 0);
        State::SetInt(StateKey::LastCheckpoint, row);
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
        // The resolution is stored as written in ProcessSystemInformation, for example "1920 x
        // 1080". Splitting on spaces and dropping empty words gives ["1920", "x", "1080"], so
        // parts 0 and 2 are width and height. With fewer than three parts, both are sent empty
        // after a warning.
        const wxArrayString words = wxSplit(Settings::GetValue(Setting::ScreenResolution, projectId), ' ');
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
        record.SetBool("nosysinfo", Settings::GetBool(Setting::NoSystemInformation, projectId));
        record.SetString("powerplan", Settings::GetValue(Setting::PowerPlan, projectId));
        record.SetString("powerslider", Settings::GetValue(Setting::PowerSliderOverlay, projectId));
        return true;
    }
    case MSG_SYSTEM_INFO:
        record.SetType(type);
        record.SetBool("nosysinfo", Settings::GetBool(Setting::NoSystemInformation, projectId));
        return true;
    case MSG_ITERATION_BEGIN:
        record.SetType(type);
        // IsIteration is set as the request is built; ProcessIterationEnd clears it after the last
        // iteration.
        State::SetInt(StateKey::IsIteration, 1);
        return true;
    case MSG_BATTERY:
        record.SetType(type);
        State::SetInt(StateKey::ScenarioId, scenarioId);
        return true;
    // An unknown keyword records InvalidMessageId; the caller then returns the error transition.
    default:
        StepFailure::Record(ErrorTable::InvalidMessageId);
        return false;
    }
}

// All three sections go out as MSG_RUN_SCENARIO and differ only in the section string. The power
// meter component is always reset to its defaults first. The test parameters are then written only
// when PowerTest is set, and either failure records PowerMeterSetupFailed.
bool RunningState::CreateScenarioMessageData(MessageData& record, int32_t aggregationId, int32_t projectId,
                                             const wxString& section)
{
    const int32_t scenarioId = Aggregation::GetScenarioId(aggregationId);
    record.SetType(MSG_RUN_SCENARIO);
    State::SetInt(StateKey::ScenarioId, scenarioId);
    m_controller->SetSection(Scenario::GetAbbr(scenarioId, 0));
    record.SetInt("scenario_id", scenarioId);
    record.SetString("section", section);
    record.SetInt("scriptcount", State::GetInt(StateKey::ScriptCount));
    record.SetInt("totalscripts", Settings::GetInt(Setting::TotalScripts, projectId));
    record.SetInt("idlemult", Settings::GetInt(Setting::IdleMultiplier, projectId));
    record.SetString("wirelessipaddress", wxString());
    if (!ResetPowerMeterComponent()) {
        wxLogError("%s: Failed to write default power testing parameters", "RunningState::CreateScenarioMessageData");
        StepFailure::Record(ErrorTable::PowerMeterSetupFailed);
        return false;
    }
    if (Settings::GetBool(Setting::PowerTest, projectId) && !SetPowerTestParameters()) {
        wxLogError("%s: Failed to write power testing parameters", "RunningState::CreateScenarioMessageData");
        StepFailure::Record(ErrorTable::PowerMeterSetupFailed);
        return false;
    }
    return true;
}

// Returns true at once when PowerTest is off. The && chain stops at the first failed write,
// leaving the later values unwritten.
bool RunningState::SetPowerTestParameters()
{
    const int32_t projectId = ProjectId();
    if (!Settings::GetBool(Setting::PowerTest, projectId))
        return true;
    return SetComponentValue("POWER_COMPORT", wxString::Format("%i", Settings::GetInt(Setting::PowerMeterComPort, projectId))) &&
           SetComponentValue("POWER_METER_TYPE", wxString::Format("%i", Settings::GetInt(Setting::PowerMeterType, projectId))) &&
           SetComponentValue("POWER_MINMEM", "7200") && SetComponentValue("POWER_DUMPFILE", wxString());
}

// A cancelled run is checked before the answer is read, so cancel wins over any answer. status
// starts at -1, so an answer without a status field counts as a failure. The answer must match the
// type of m_request; a missing request or answer records UnexpectedResponse.
int32_t RunningState::ProcessMessage()
{
    const int32_t projectId = ProjectId();
    const RunStatus runStatus = State::GetStatus();
    if (runStatus == RunStatusCanceled) {
        wxLogStatus("%s: the user has cancelled the run", "RunningState::ProcessMessage");
        StepFailure::RecordNumber(ErrorTable::CancelledByUser);
        return TRANSITION_ERROR;
    }
    const MessageData* response = m_controller->GetResponseMessage();
    int32_t status = -1;
    if (response)
        response->GetInt("status", status);
    if (!m_request || !response || !response->MatchesRequest(m_request->GetType())) {
        StepFailure::RecordNumber(ErrorTable::UnexpectedResponse);
        return TRANSITION_ERROR;
    }

    // For a failed scenario, a summary line is built with the product, project, scenario,
    // iteration and retry. The failure is then recorded with the harness's own code and message.
    if (status != 0) {
        wxLogStatus("error status : %d", status);
        wxString message;
        response->GetString("errormessage", message);
        if (response->MatchesRequest(MSG_RUN_SCENARIO)) {
            wxString scenario;
            response->GetString("name", scenario);
            const wxString line = wxString::Format(
                "ERROR: %s, Version: %s, Project: %s, Scenario: %s, Iteration: %d, Retry: %d",
                Benchmark::GetValue(Product::BenchmarkName), Benchmark::GetValue(Product::Version), Project::GetName(projectId),
                scenario, State::GetInt(StateKey::CurrentIteration), State::GetInt(StateKey::RetryCount));
            // A script killed by the shutdown at the end of a battery run is no error. The
            // battery phase may already have reached its threshold ("batterydone") by then.
            if (status > 0x40000000 && Project::IsBatteryTest(projectId) &&
                (runStatus == RunStatusUnknown || runStatus == RunStatusBatteryDone)) {
                wxLogStatus("Translating error code (%d) to success due to possible shutdown", status);
                wxLogStatus("Waiting %d seconds for system shutdown", 120);
                // Any earlier shutdown timer is stopped before it is replaced, so at most one
                // 120-second wait is pending.
                if (m_shutdownTimer)
                    m_shutdownTimer->Stop();
                m_shutdownTimer = m_controller->CreateTimer(SHUTDOWN_TIMER_ID);
                m_shutdownTimer->Start(120000);
                return TRANSITION_STAY;
            }
            // The summary line is logged only when the status was not taken as a shutdown.
            wxLogStatus("%s", line);
        }
        wxLogStatus("%s: %s (%d)", "RunningState::ProcessMessage", message, status);
        StepFailure::Record(status, message);
        return TRANSITION_ERROR;
    }

    // The dispatch goes by the type of the request that was sent, which the check above has
    // matched to the answer.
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
    // The harness will drop its channel; the reconnect transition takes over the wait.
    case MSG_REBOOT:
        return TRANSITION_RECONNECT;
    case MSG_ITERATION_END:
        return ProcessIterationEnd();
    case MSG_BATTERY:
        return ProcessBatteryAnswer();
    default:
        StepFailure::Record(ErrorTable::InvalidResponse);
        return TRANSITION_ERROR;
    }
}

// Stores the answer's scriptcount, or 0 when the answer lacks it. For a battery test's script
// section in iteration n > 0, performance is computed for iterations 1 to n-1, so iteration 3
// computes 1 and 2. A battery estimate is then sent to the owner.
int32_t RunningState::ProcessScenarioAnswer(const MessageData& response)
{
    int32_t scripts = 0;
    response.GetInt("scriptcount", scripts);
    State::SetInt(StateKey::ScriptCount, scripts);
    const int32_t projectId = ProjectId();
    const int32_t row = State::GetInt(StateKey::AggregationId);
    const int32_t iteration = State::GetInt(StateKey::CurrentIteration);
    if (Aggregation::GetType(row) == "scenario_script" && Project::IsBatteryTest(projectId) &&
        State::GetBool(StateKey::IsIteration) && iteration > 0) {
        const int32_t scenarioId = Aggregation::GetScenarioId(row);
        for (int32_t i = 1; i < iteration; ++i)
            Scores::ComputeIterationPerformance(projectId, scenarioId, i);
        BatteryEstimator estimator;
        StatusEvent event(0);
        event.SetBatteryEstimate(estimator.Estimate(m_controller->GetBatteryPercent(), projectId));
        // wxEvtHandler::ProcessEvent handles the event before returning; a missing owner just
        // skips the estimate.
        if (m_controller->GetOwner())
            m_controller->GetOwner()->ProcessEvent(event);
    }
    return Next();
}

// Stores the translated system description. The resolution, power plan and DC overlay are filled
// only while their settings are empty, so the first values recorded are kept. The
// minimum-information check is skipped when NoSystemInformation, NoReboot or NoAutoConfig is set.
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

    if (Settings::GetValue(Setting::ScreenResolution, projectId).empty()) {
        // Without a screen there is no resolution to record; none is made up.
        if (const auto mode = platform::X11Screen::PrimaryMode())
            Settings::SetValue(Setting::ScreenResolution, wxString::Format("%d x %d", mode->width, mode->height), projectId);
    }
    if (Settings::GetValue(Setting::PowerPlan, projectId).empty()) {
        platform::PowerSchemeStore store;
        std::string scheme;
        // The scheme is stored wrapped in braces. A failed open or an empty scheme leaves the
        // setting empty, so it is tried again on the next system information answer.
        if (store.Open() && store.GetActiveScheme(scheme) && !scheme.empty())
            Settings::SetValue(Setting::PowerPlan, "{" + wxString::FromUTF8(scheme) + "}", projectId);
    }
    if (Settings::GetValue(Setting::PowerSliderOverlay, projectId).empty())
        Settings::SetValue(Setting::PowerSliderOverlay, ReadRegistryString(kPowerSchemesKey, "ActiveOverlayDcPowerScheme"),
                           projectId);

    if (Settings::GetBool(Setting::NoSystemInformation, projectId) || Settings::GetBool(Setting::NoReboot, projectId) ||
        Settings::GetBool(Setting::NoAutoConfig, projectId))
        return Next();
    {
        MSInfo32 parser(&description);
        if (description.IsOk() && parser.HasValidMinimumSystemInformation())
            return Next();
    }
    // The results are marked invalid before the user chooses, and choosing Continue does not undo
    // that.
    Settings::SetBool(Setting::SysinfoValid, false, projectId);
    // The default answer is WINDOW_CANCEL, so a 180-second countdown that runs out ends the run
    // with SystemConfigUnreadable. The headless factory returns that answer at once.
    const int answer = m_controller->Windows().ShowTimedMessage(
        "System Information Not Valid\n",
        "Error reading system configuration information. Changing your system language may resolve this issue. If you "
        "choose to proceed, your results will be marked as invalid for submission.",
        "Exiting", 180, "Continue", "Exit", WINDOW_CANCEL, 1);
    if (answer == WINDOW_CANCEL) {
        StepFailure::Record(ErrorTable::SystemConfigUnreadable);
        return TRANSITION_ERROR;
    }
    return Next();
}

// While iteration < IterationCount, the iteration-begin row becomes current, so Next carries on
// with the row after it without resending that row. For example, with a count of 3, iteration 1
// becomes 2. After the last iteration, iteration mode ends and the checkpoint is cleared to -1.
int32_t RunningState::ProcessIterationEnd()
{
    const int32_t projectId = ProjectId();
    const int32_t count = Settings::GetInt(Setting::IterationCount, projectId);
    const int32_t iteration = State::GetInt(StateKey::CurrentIteration);
    if (iteration < count) {
        if (Project::IsBatteryTest(projectId) && !Settings::GetBool(Setting::BatteryUserEnabledIterations, projectId))
            Project::SetIterations(projectId, iteration);
        State::SetInt(StateKey::AggregationId, Aggregation::GetIterationBeginId());
        State::SetInt(StateKey::CurrentIteration, iteration + 1);
    } else {
        State::SetInt(StateKey::IsIteration, 0);
        State::SetInt(StateKey::LastCheckpoint, -1);
    }
    return Next();
}

// Outside a conditioning run the battery phase always follows. In a conditioning run it follows
// only in iteration 1 or later of an iterating run; otherwise the walk just moves on.
int32_t RunningState::ProcessBatteryAnswer()
{
    const int32_t projectId = ProjectId();
    if (!Settings::GetBool(Setting::ConditioningRun, projectId))
        return TRANSITION_BATTERY;
    if (State::GetBool(StateKey::IsIteration) && State::GetInt(StateKey::CurrentIteration) > 0)
        return TRANSITION_BATTERY;
    return Next();
}
