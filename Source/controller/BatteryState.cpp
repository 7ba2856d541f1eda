/*
 * Handles the battery step of a run: Enter asks the harness for the power state, and
 * ProcessBatteryMessage uses the answer to fail, go on running, wait for the unplug, or warn about
 * the battery saver. The two windows are owned here, and m_currentIsWait tells DialogExit which
 * one a dialog exit is about; both paths end in SaverCheck or an abort. m_recordPending, which
 * Cleanup sets again, makes the next answer write the saver settings and the power mode into the
 * project's description before SaverCheck reads those settings. StartBatteryTimer hands the
 * polling to the controller and keeps the first battery start time.
 */
#include "controller/BatteryState.h"

#include "common/Registry.h"
#include "common/Xml2Document.h"
#include "controller/IController.h"
#include "controller/StepFailure.h"
#include "database/Benchmark.h"
#include "database/DatabaseKeys.h"
#include "database/Language.h"
#include "database/Project.h"
#include "database/Settings.h"
#include "database/State.h"
#include "database/Sysinfo.h"
#include "harness/Action.h"
#include "harness/ErrorTable.h"
#include "harness/MessageData.h"
#include "platform/MachineActions.h"
#include "platform/PowerSchemeStore.h"
#include "sysdesc/SysDesController.h"

#include <wx/log.h>

using Product = DatabaseKeys::Product;
using Setting = DatabaseKeys::Setting;
using StateKey = DatabaseKeys::StateKey;

namespace {

// Under this key, the value named by each plan's GUID is compared with the active scheme to find
// the plan's name.
const char* const kFlyoutKey = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Applets\\SysTray\\BattMeter\\Flyout";
// Holds the AC and DC overlay values that give the slider position when the plan is Balanced.
const char* const kPowerSchemesKey = "HKLM\\SYSTEM\\ControlSet001\\Control\\Power\\User\\PowerSchemes";

}  // namespace

BatteryState::BatteryState(IController* controller, wxString name) : IState(controller, std::move(name))
{
    m_id = STATE_BATTERY;
}

BatteryState::~BatteryState()
{
    CloseWindows(true);
}

// The wait window honours the caller's force flag, but the saver window is always closed by force.
// Both pointers are then released and m_currentIsWait is cleared, so a later DialogExit finds no
// window and answers stay.
void BatteryState::CloseWindows(bool force)
{
    if (m_waitWindow)
        m_waitWindow->Close(force);
    if (m_saverWindow)
        m_saverWindow->Close(true);
    m_waitWindow.reset();
    m_saverWindow.reset();
    m_currentIsWait = false;
}

// A project that is not a battery run skips this state entirely; otherwise the state stays until
// the power-state answer reaches ProcessMessage.
int32_t BatteryState::Enter()
{
    wxLogStatus("%s: Entering state", "BatteryState::Enter");
    if (!Project::IsBatteryTest(ProjectId()))
        return TRANSITION_RUNNING;
    const int32_t answer = SendBatteryStatusMessage(false);
    if (answer == TRANSITION_ERROR)
        StepFailure::Record(ErrorTable::SendFailed);
    return answer;
}

int32_t BatteryState::SendBatteryStatusMessage(bool waitForUnplug)
{
    MessageData request(MSG_GET_POWER_STATE);
    request.SetBool("waitforunplug", waitForUnplug);
    if (!Send(request)) {
        wxLogError("%s: failed to send a request for battery status", "BatteryState::SendBatteryStatusMessage");
        return TRANSITION_ERROR;
    }
    // Set only after a successful send: Stopped relies on it to know that a halted answer will
    // still arrive.
    m_awaiting = true;
    return TRANSITION_STAY;
}

int32_t BatteryState::ProcessMessage()
{
    // Any answer ends the wait, so the flag is cleared before anything else. The cancel check
    // comes first so that the halted answer of a stopped run ends it here.
    m_awaiting = false;
    if (State::GetStatus() == RunStatusCanceled)
        return Cancelled("BatteryState::ProcessMessage");
    const MessageData* response = m_controller->GetResponseMessage();
    if (response && response->MatchesRequest(MSG_GET_POWER_STATE))
        return ProcessBatteryMessage(*response);
    // An answer to something never asked: the run cannot go on, and says why.
    StepFailure::RecordNumber(ErrorTable::UnexpectedResponse);
    return TRANSITION_ERROR;
}

int32_t BatteryState::ProcessBatteryMessage(const MessageData& response)
{
    const int32_t projectId = ProjectId();
    bool battery = false;
    bool saver = false;
    bool plugged = false;
    // A key missing from the answer leaves its flag false, which reads as no battery, no saver and
    // not plugged.
    response.GetBool("battery", battery);
    response.GetBool("batterysaver", saver);
    response.GetBool("plugged", plugged);
    const bool batteryRun = Project::IsBatteryTest(projectId);

    // Without a battery, only a battery run fails. Any other run records its power mode once, as
    // DC with no saver, and goes on.
    if (!battery) {
        if (batteryRun) {
            wxLogError("Cannot run battery tests without a battery");
            StepFailure::Record(ErrorTable::BatteryRunWithoutBattery);
            CloseWindows(true);
            return TRANSITION_ERROR;
        }
        if (m_recordPending) {
            RecordPowerState(false, false);
            m_recordPending = false;
        }
        return TRANSITION_RUNNING;
    }
    // A run that is not a battery run but has a battery still has the controller poll the battery,
    // and it records the real saver and plug state.
    if (!batteryRun) {
        StartBatteryTimer();
        if (m_recordPending) {
            RecordPowerState(saver, plugged);
            m_recordPending = false;
        }
        return TRANSITION_RUNNING;
    }

    if (plugged) {
        // Past the first iteration the battery phase is under way, so AC power there invalidates
        // the run instead of being asked away.
        if (State::GetInt(StateKey::CurrentIteration) > 1) {
            StepFailure::Record(ErrorTable::AcPowerDuringBatteryPhase);
            return TRANSITION_ERROR;
        }
        // The request is sent again with waitforunplug set, so the harness answers once the supply
        // is removed. A wait window that already exists means the person has already been asked.
        SendBatteryStatusMessage(true);
        if (m_waitWindow)
            return TRANSITION_STAY;
        bool ran = false;
        // The exit code is logged only when the script actually ran.
        const int code = RunInstallScript("Unplug", ran);
        if (ran)
            wxLogStatus("%s: unplugn.bat exited with %d exit code", "BatteryState::ProcessBatteryMessage", code);
        // A simulated machine's power supply is played by a program that must hear the request;
        // on the real machine the window below asks the person.
        Action::Machine().AnnounceUnplugRequest();
        const wxString title = wxString::Format("%s %s %s", Benchmark::GetValue(Product::Company),
                                                Benchmark::GetValue(Product::BenchmarkName), Benchmark::GetValue(Product::Version));
        const wxString text = Language::Translate("Please unplug the power supply to start the test", "english",
                                                  Language::GetLanguage(), true);
        // m_currentIsWait routes the window's result to the wait branch of DialogExit.
        m_waitWindow = m_controller->Windows().CreateWaitWindow(m_controller, title, text);
        m_currentIsWait = true;
        if (!m_waitWindow->IsShown())
            m_waitWindow->Show();
        return TRANSITION_STAY;
    }

    // The power state is recorded as unplugged before SaverCheck, which reads the saver settings
    // that RecordPowerState writes.
    if (m_recordPending) {
        RecordPowerState(saver, false);
        m_recordPending = false;
    }
    if (m_waitWindow && m_waitWindow->IsShown()) {
        wxLogStatus("%s: raise an event to close the unplug dialog", "BatteryState::ProcessBatteryMessage");
        // The window's continue result is then handled by DialogExit, which goes on to SaverCheck;
        // staying here avoids running that check twice.
        m_waitWindow->CloseWithContinue();
        return TRANSITION_STAY;
    }
    return SaverCheck();
}

int32_t BatteryState::SaverCheck()
{
    const int32_t projectId = ProjectId();
    // The warning waits for the user; shown at every "battery" step it would stall an
    // unattended run each iteration while the battery drains. It is shown once.
    if (!m_saverChecked && Settings::GetBool(Setting::BatterySaverStatus, projectId) &&
        Settings::GetInt(Setting::BatterySaverThreshold, projectId) < 100) {
        m_saverChecked = true;
        m_saverWindow = m_controller->Windows().CreateMessageWindow(m_controller, "Sorvane 25", wxString());
        m_currentIsWait = false;
        m_saverWindow->SetContinueLabel("Continue");
        m_saverWindow->SetCancelLabel("Cancel");
        // The colours are set before the text setters because the colour setters do not repaint;
        // the texts then show in these colours.
        m_saverWindow->SetMessageColour(wxColour(241, 40, 40));
        m_saverWindow->SetSubheadingColour(wxColour(4, 174, 46));
        m_saverWindow->SetMessage(wxString::Format(
            "The battery saver threshold percentage is set to %d%%.  If you continue, the results will be invalid.",
            Settings::GetInt(Setting::BatterySaverThreshold, projectId)));
        m_saverWindow->SetHeading("Sorvane 25");
        m_saverWindow->ShowContinueButton(true);
        if (!m_saverWindow->IsShown())
            m_saverWindow->Show();
        return TRANSITION_STAY;
    }
    // The check is marked as done on this path too, so a later battery step does not show the
    // warning.
    m_saverChecked = true;
    StartBatteryTimer();
    return TRANSITION_RUNNING;
}

int32_t BatteryState::DialogExit()
{
    // m_currentIsWait decides which window the exit belongs to. The wait window takes precedence
    // while both exist.
    if (m_currentIsWait && m_waitWindow) {
        const int result = m_waitWindow->GetResult();
        if (result == WINDOW_CONTINUE) {
            // It closes without force, then the run continues with the saver check, just as if it
            // had arrived straight from the unplug.
            m_waitWindow->Close(false);
            m_waitWindow.reset();
            m_currentIsWait = false;
            return SaverCheck();
        }
        wxLogStatus("%s: user cancelled from the unplug dialog", "BatteryState::DialogExit");
        // Abort marks the run as cancelled, calls Cleanup and sends the halt, after which it asks
        // Stopped for the next state.
        m_controller->Abort();
        // Abort's Cleanup has closed the windows; whatever is left goes now.
        CloseWindows(true);
        return TRANSITION_STAY;
    }
    if (!m_currentIsWait && m_saverWindow) {
        const int result = m_saverWindow->GetResult();
        // Stay is the answer on cancel, because Abort has already moved the run on.
        int32_t answer = TRANSITION_STAY;
        if (result == WINDOW_CONTINUE) {
            StartBatteryTimer();
            answer = TRANSITION_RUNNING;
        } else {
            wxLogStatus("%s: user cancelled from the battery saver dialog", "BatteryState::DialogExit");
            m_controller->Abort();
        }
        // Abort's Cleanup may already have released the window, so it is checked again before
        // closing.
        if (m_saverWindow)
            m_saverWindow->Close(false);
        m_saverWindow.reset();
        return answer;
    }
    return TRANSITION_STAY;
}

void BatteryState::StartBatteryTimer()
{
    const int32_t projectId = ProjectId();
    // The interval setting is given in seconds.
    m_controller->StartTimer(Settings::GetInt(Setting::BatteryInterval, projectId));
    // The start is written only once per project, so re-entering this state keeps the first start
    // time that BatteryEstimator measures from.
    if (!Project::GetBatteryStart(projectId).IsValid())
        Project::SetBatteryStart(projectId, wxDateTime::Now());
}

BatteryState::PowerMode BatteryState::ReadPowerMode(const wxString& activeScheme, bool saverOn, bool plugged)
{
    // The defaults come back unchanged when the scheme is empty or matches none of the plans: the
    // power source, "Not Applicable" and "Unknown".
    PowerMode mode{plugged ? "AC" : "DC", "Not Applicable", "Unknown"};
    static const struct {
        const char* guid;
        const char* mode;
    } plans[] = {
        {"381b4222-f694-41f0-9685-ff5bb260df2e", "Balanced"},
        {"8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c", "High Performance"},
        {"a1841308-3541-4fab-bc81-f71556f20b4a", "Power Saver"},
    };
    for (const auto& plan : plans) {
        if (!activeScheme.empty() && ReadRegistryString(kFlyoutKey, plan.guid) == activeScheme) {
            mode.planMode = plan.mode;
            break;
        }
    }
    // Only the Balanced plan has a slider position; any other plan keeps "Not Applicable".
    if (mode.planMode != "Balanced")
        return mode;

    // The slider's position is what the stored overlay names, and nothing when it names none:
    // a Linux notebook keeps no overlay, and a position the machine never gave must not reach
    // the description (it reads "Not Available" there). The names are fixed, not chosen by the
    // emulated Windows version, which never reaches the description.
    auto slider = [](const wxString& value) -> wxString {
        if (value == "ded574b5-45a0-4f42-8737-46345c09c238")
            return "Best Performance";
        if (value == "00000000-0000-0000-0000-000000000000")
            return "Better Performance";
        if (value == "961cc777-2547-4f9d-8174-7d86181b8a7a")
            return "Better Battery";
        return wxString();
    };
    // On AC the slider comes from the AC overlay. On battery, a saver that is on overrides the DC
    // overlay.
    if (plugged)
        mode.sliderPosition = slider(ReadRegistryString(kPowerSchemesKey, "ActiveOverlayAcPowerScheme"));
    else if (saverOn)
        mode.sliderPosition = "Battery Saver";
    else
        mode.sliderPosition = slider(ReadRegistryString(kPowerSchemesKey, "ActiveOverlayDcPowerScheme"));
    return mode;
}

void BatteryState::RecordPowerState(bool saverOn, bool plugged)
{
    const int32_t projectId = ProjectId();
    platform::PowerSchemeStore store;
    std::string scheme;
    uint32_t threshold = 0;
    // When the store cannot be opened or has no active scheme, the threshold stays 0 and the
    // scheme stays empty, so the plan reads "Unknown".
    if (store.Open() && store.GetActiveScheme(scheme))
        store.ReadValue(scheme, platform::PowerSchemeStore::EnergySaverSubgroup,
                        platform::PowerSchemeStore::EnergySaverThreshold, platform::PowerSource::DC, threshold);
    // SaverCheck reads these two settings to decide on the warning.
    Settings::SetBool(Setting::BatterySaverStatus, saverOn, projectId);
    Settings::SetInt(Setting::BatterySaverThreshold, static_cast<int32_t>(threshold), projectId);

    // The scheme is lowered to match the lower-case GUIDs in the plan table.
    const PowerMode mode = ReadPowerMode(wxString::FromUTF8(scheme).Lower(), saverOn, plugged);
    std::unique_ptr<Xml2Document> stored = Sysinfo::GetXml(projectId);
    if (!stored || !stored->IsOk()) {
        wxLogStatus("%s: the project has no system description to record the power mode in",
                    "BatteryState::RecordPowerState");
        return;
    }
    // The description is edited from its /MsInfo node and parsed again; it is stored back only
    // when that parse succeeds.
    SysDesController description(stored->GetNode("/MsInfo"));
    description.AddActiveOverlayPowerScheme(mode.powerType, mode.sliderPosition, mode.planMode);
    Xml2Document updated;
    if (updated.LoadFromString(description.GetXml()))
        Sysinfo::UpdateXml(projectId, updated);
}

int32_t BatteryState::Cancelled(const char* where)
{
    wxLogStatus("%s: the user has cancelled the run", where);
    StepFailure::RecordNumber(ErrorTable::CancelledByUser);
    return TRANSITION_ERROR;
}

int32_t BatteryState::Stopped()
{
    // The unplug request's halted answer ends the run; the saver warning has no request out.
    return m_awaiting ? TRANSITION_STAY : Cancelled("BatteryState::Stopped");
}

void BatteryState::Cleanup()
{
    // The next battery answer records the power state again.
    m_recordPending = true;
    CloseWindows(true);
}
