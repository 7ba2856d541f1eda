#include "controller/ErrorState.h"

#include "common/Xml2Document.h"
#include "controller/ActionKeywordMap.h"
#include "controller/IController.h"
#include "controller/StepFailure.h"
#include "database/Aggregation.h"
#include "database/Benchmark.h"
#include "database/DatabaseKeys.h"
#include "database/Errors.h"
#include "database/Project.h"
#include "database/Scenario.h"
#include "database/Settings.h"
#include "database/State.h"
#include "harness/ErrorTable.h"
#include "platform/StorageFault.h"

#include <wx/log.h>

using Product = DatabaseKeys::Product;
using Setting = DatabaseKeys::Setting;
using StateKey = DatabaseKeys::StateKey;

namespace {

bool IsFatalNumber(int32_t number)
{
    return number >= ErrorTable::FirstFatal && number <= ErrorTable::LastFatal;
}

}  // namespace

ErrorState::ErrorState(IController* controller, wxString name) : IState(controller, std::move(name))
{
    m_id = STATE_ERROR;
}

ErrorState::~ErrorState() = default;

int32_t ErrorState::Enter()
{
    wxLogStatus("%s: Entering state", "ErrorState::Enter");
    const int32_t projectId = ProjectId();
    // A run whose database stopped taking writes has its cause in memory only; it cannot be
    // retried from state it could not save.
    if (m_controller->GetStorageFailure()) {
        m_fatal = true;
        m_cursor = Aggregation::GetFatalBeginId();
        return Next();
    }
    int32_t number = Project::GetErrorNumber(projectId);
    if (number == 0) {
        // Every way here records a cause; a run that got here without one must not end as if
        // it had succeeded.
        number = ErrorTable::UnknownControllerError;
        Project::SetErrorNumber(projectId, number);
    }
    wxString message = Project::GetErrorMessage(projectId);
    message.Trim(true);
    if (message.empty())
        Project::SetErrorMessage(projectId, StepFailure::CauseText(number));
    m_fatal = IsFatalNumber(number);
    m_cursor = m_fatal ? Aggregation::GetFatalBeginId() : Aggregation::GetErrorBeginId();
    return Next();
}

int32_t ErrorState::FatalSection()
{
    // Already in the fatal section (a "retry" row there): walk on instead of starting it
    // again, which would never end.
    if (m_fatal && m_cursor > 0)
        return Next();
    m_fatal = true;
    m_cursor = Aggregation::GetFatalBeginId();
    return Next();
}

int32_t ErrorState::Next()
{
    wxLogStatus("%s: this is %s error", "ErrorState::Next", m_fatal ? "fatal" : "script or harness");
    if (m_cursor <= 0) {
        // Without its marker the section would start at the run's own first step.
        wxLogError("%s: the list has no \"%s\" section; the run ends here", "ErrorState::Next",
                   m_fatal ? "fatal_begin" : "error_begin");
        return TRANSITION_DONE;
    }
    m_cursor = Aggregation::GetNextId(m_cursor);
    // The position stays on the section's last row when it ends: a restart between the end and
    // the run's reset then finds the list finished, where 0 would start it from its first step.
    if (m_cursor <= 0)
        return TRANSITION_DONE;
    State::SetInt(StateKey::AggregationId, m_cursor);
    return CreateMessageData();
}

int32_t ErrorState::CreateMessageData()
{
    const int32_t type = ActionKeywordMap::Lookup(Aggregation::GetType(m_cursor));
    MessageData record;
    if (!FillMessageData(type, record))
        return TRANSITION_DONE;
    m_requestType = record.GetType();
    if (!Send(record)) {
        wxLogError("%s: failed to send a request message data over to the harness", "ErrorState::CreateMessageData");
        // The failure that brought the run here is the one to report; a dead channel is its
        // consequence.
        if (Project::GetErrorNumber(ProjectId()) == 0)
            StepFailure::Record(ErrorTable::SendFailed);
        return TRANSITION_DONE;
    }
    wxLogStatus("%s: message was sent successfully", "ErrorState::CreateMessageData");
    return TRANSITION_STAY;
}

bool ErrorState::FillMessageData(int32_t type, MessageData& record)
{
    const char* where = "ErrorState::CreateMessageData";
    const int32_t projectId = ProjectId();
    record.SetType(type);
    switch (type) {
    case MSG_CLEAN_SNAPSHOT:
        wxLogStatus("%s: send a message data to remove prefetch snapshot", where);
        return true;
    case MSG_RETRY:
        wxLogStatus("%s: send a message data to do retry", where);
        return true;
    case MSG_SCREEN_CAPTURE:
        wxLogStatus("%s: send a message data to get screen capture", where);
        return true;
    case MSG_PREFETCH_FOLDER:
        record.SetBool("restore", true);
        record.SetString("group", m_controller->GetSection());
        wxLogStatus("%s: send request to delete prefetch folder", where);
        return true;
    case MSG_SAVE_PREFETCH: {
        const bool conditioning = Settings::GetBool(Setting::ConditioningRun, projectId) && State::GetBool(StateKey::IsIteration) &&
                                  State::GetInt(StateKey::CurrentIteration) == 0;
        record.SetBool("saveprefetch", conditioning);
        // The group is a scenario's abbreviation, as the running state sends it (the row's own
        // scenario, else the last one run), so that the snapshot lands where it is looked for.
        const int32_t scenarioId = Aggregation::GetScenarioId(m_cursor);
        record.SetString("group", scenarioId > 0 ? Scenario::GetAbbr(scenarioId, 0) : m_controller->GetSection());
        wxLogStatus("%s: send request to save prefetch folder", where);
        return true;
    }
    case MSG_IDLE:
        wxLogStatus("%s: sending idle message", where);
        return true;
    case MSG_CHECKPOINT:
        wxLogStatus("%s: enter checkpoint", where);
        wxLogStatus("%s: saving state file", where);
        wxLogStatus("%s: saving results file", where);
        State::SetInt(StateKey::RetryCount, 0);
        return true;
    case MSG_ENABLE_NETWORK:
        wxLogStatus("%s: enable nic ", where);
        return true;
    case MSG_RESTORE_SYSTEM_CONFIG:
        wxLogStatus("%s: restore system config ", where);
        return true;
    case MSG_REBOOT:
        record.SetBool("noreboot", Settings::GetBool(Setting::NoReboot, projectId));
        record.SetBool("debug", true);
        State::SetStatus(RunStatusResume);
        return true;
    case MSG_DECRYPT:
    case MSG_ENCRYPT:
        record.SetInt("scenario", Aggregation::GetScenarioId(m_cursor));
        return true;
    default:
        wxLogStatus("%s: unhandled message type (MSG ID: %s (%d))", where, Aggregation::GetType(m_cursor), type);
        StepFailure::Record(ErrorTable::InvalidMessageId);
        return false;
    }
}

int32_t ErrorState::ProcessMessage()
{
    const char* where = "ErrorState::ProcessMessage";
    wxLogStatus("%s: process messages in the error state", where);
    const MessageData* response = m_controller->GetResponseMessage();
    const int32_t type = response ? response->GetType() : 0;
    const int32_t projectId = ProjectId();
    if (type == MessageData::RequestToResponse(MSG_SCREEN_CAPTURE)) {
        wxLogStatus("%s: received the screen capture", where);
        Xml2Document image;
        // Into the row of the step that failed, keyed as StepFailure wrote it.
        const StepPlace step = StepFailure::CurrentPlace();
        if (response->GetXml("image", image))
            Errors::SetScreenshot(projectId, step.scenarioId, step.iteration, step.retryCount, image);
        return Next();
    }
    struct Answer {
        int32_t request;
        const char* log;
    };
    static const Answer answers[] = {
        {MSG_CLEAN_SNAPSHOT, "%s: prefetch snapshot should be removed by now"},
        {MSG_PREFETCH_FOLDER, "%s: prefetch folder has been deleted"},
        {MSG_SAVE_PREFETCH, "%s: prefetch folder has been saved"},
        {MSG_CHECKPOINT, "%s: checkpoint completed successfully"},
        {MSG_ENABLE_NETWORK, "%s: enable nic completed successfully"},
        {MSG_RESTORE_SYSTEM_CONFIG, "%s: restore system config"},
        {MSG_DECRYPT, "%s: decryption has completed successfully"},
        {MSG_ENCRYPT, "%s: encryption has completed successfully"},
    };
    if (type == MessageData::RequestToResponse(MSG_RETRY)) {
        wxLogStatus("%s: retry is in progress", where);
        return DoRetry();
    }
    for (const Answer& answer : answers) {
        if (type == MessageData::RequestToResponse(answer.request)) {
            wxLogStatus(answer.log, where);
            return Next();
        }
    }
    if (type == MessageData::RequestToResponse(MSG_REBOOT))
        return TRANSITION_RECONNECT;
    wxLogStatus("%s: unexpected message data was received instead of screen capture", where);
    return TRANSITION_DONE;
}

int32_t ErrorState::DoRetry()
{
    const char* where = "ErrorState::DoRetry";
    const int32_t projectId = ProjectId();
    const int32_t retries = State::GetInt(StateKey::RetryCount);
    const int32_t number = Project::GetErrorNumber(projectId);
    const int32_t maxRetry = Settings::GetInt(Setting::MaxRetry, projectId);
    wxLogStatus("%s: retry count is %d and max retries is %d", where, retries, maxRetry);

    bool ran = false;
    const int code = RunInstallScript("ProcessError", ran);
    if (ran)
        wxLogStatus("%s: ProcessError.bat exited with %d exit code", where, code);

    if ((number >= 0 && number <= ErrorTable::LastFatal) || platform::StorageFault::First())
        return FatalSection();
    const StepPlace step = StepFailure::CurrentPlace();
    wxString message = Errors::GetErrorMessage(projectId, step.scenarioId, step.iteration, step.retryCount);
    if (message.empty())
        message = Project::GetErrorMessage(projectId);
    if (retries >= maxRetry) {
        // Only a real text replaces the project's message; an empty one would lose the cause.
        if (!message.empty())
            Project::SetErrorMessage(projectId, message);
        return FatalSection();
    }

    m_retryWindow = m_controller->Windows().CreateRetryWindow(Benchmark::GetValue(Product::BenchmarkName), message,
                                                              Settings::GetInt(Setting::RetryWait, projectId), 1);
    const int result = m_retryWindow->ShowModal();
    m_retryWindow.reset();
    if (result == WINDOW_CONTINUE) {
        wxLogStatus("%s: this is a script error, retry from last checkpoint", where);
        const int32_t checkpoint = State::GetInt(StateKey::LastCheckpoint);
        if (checkpoint <= 0) {
            // Without a checkpoint there is nothing to retry, but the machine must still be put
            // back: the fatal section runs.
            wxLogWarning("%s: failed to identify measurement to retry", where);
            return FatalSection();
        }
        wxLogStatus("%s: increment retry count and reset script count", where);
        Project::SetError(projectId, 0, wxString());
        State::SetInt(StateKey::RetryCount, retries + 1);
        State::SetValue(StateKey::RebootScriptCount, State::GetValue(StateKey::ScriptCount));
        State::SetInt(StateKey::AggregationId, checkpoint);
        // The way back into the run is only as good as the writes that mark it.
        if (platform::StorageFault::First())
            return FatalSection();
        return TRANSITION_RUNNING;
    }
    if (result == WINDOW_CANCEL) {
        State::SetInt(StateKey::LastCheckpoint, -1);
        wxLogStatus("%s: the user has cancelled retries", where);
        StepFailure::Record(ErrorTable::CancelledByUser, ErrorTable().GetMessage(ErrorTable::CancelledByUser));
    }
    return FatalSection();
}

void ErrorState::Cleanup()
{
    if (m_retryWindow && m_retryWindow->IsShown())
        m_retryWindow->Stop();
}
