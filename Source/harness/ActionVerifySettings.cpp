/*
 * Compares the live primary screen mode, active power scheme and power-slider overlay value with
 * those sent in the request. The screen is read first, with retries while it reports zero width.
 * The checks then run in the order resolution, plan, slider. Only the first mismatch is reported,
 * through Fail, which pairs the status with the error table's text.
 */
#include "harness/ActionVerifySettings.h"

#include "common/Registry.h"
#include "harness/ErrorTable.h"
#include "harness/MessageType.h"
#include "platform/PowerSchemeStore.h"
#include "platform/X11Screen.h"

#include <wx/log.h>

namespace {

// Writes 0 to both sizes when no primary mode can be read, which DoWork treats as unreadable.
void ReadScreen(int32_t& width, int32_t& height)
{
    const auto mode = platform::X11Screen::PrimaryMode();
    width = mode ? mode->width : 0;
    height = mode ? mode->height : 0;
}

}  // namespace

ActionVerifySettings::ActionVerifySettings(wxEvtHandler* owner, int32_t id) : ActionNormal(owner, id)
{
    m_type = MSG_VERIFY_SETTINGS;
}

void ActionVerifySettings::ReadParameters(const MessageData& request)
{
    request.GetInt("originalwidth", m_width);
    request.GetInt("originalheight", m_height);
    request.GetBool("nosysinfo", m_noSysInfo);
    request.GetString("powerplan", m_powerPlan);
    request.GetString("powerslider", m_powerSlider);
}

void ActionVerifySettings::Fail(int32_t status)
{
    SetStatus(status);
    SetErrorMessage(ErrorTable().GetMessage(status));
}

void ActionVerifySettings::DoWork()
{
    wxLogStatus("%s: Running action", "ActionVerifySettings::DoWork");
    if (m_noSysInfo) {
        SetStatus(0);
        wxLogStatus("Skipping Verify...");
        return;
    }
    int32_t width = 0, height = 0;
    ReadScreen(width, height);
    // One first read plus up to 9 retries gives at most ten reads and about 18 s of waiting before
    // giving up.
    for (int retry = 0; width == 0 && retry < kScreenRetries; ++retry) {
        Sleep(2);
        ReadScreen(width, height);
    }
    if (width == 0) {
        Fail(ErrorTable::ScreenResolutionUnreadable);
        return;
    }
    wxLogStatus("Original screen resolution: %d x %d", m_width, m_height);
    wxLogStatus("Current screen resolution: %d x %d", width, height);

    // The plans are compared as GUIDs (with or without braces, in either case): the recorded
    // plan is stored in lower case. An unreadable active plan can match nothing.
    platform::PowerSchemeStore store;
    std::string active;
    // Open must succeed before the active scheme is asked for; either failure leaves hasActive
    // false.
    const bool hasActive = store.Open() && store.GetActiveScheme(active);
    const std::string recorded = platform::PowerSchemeStore::NormalizeGuid(m_powerPlan.utf8_string());
    const wxString overlay = ReadRegistryString("HKLM\\SYSTEM\\ControlSet001\\Control\\Power\\User\\PowerSchemes",
                                                "ActiveOverlayDcPowerScheme");

    // A missing or empty recorded plan never matches, even when the active plan can be read.
    if (width != m_width || height != m_height)
        Fail(ErrorTable::ResolutionMismatch);
    else if (!hasActive || recorded.empty() || platform::PowerSchemeStore::NormalizeGuid(active) != recorded)
        Fail(ErrorTable::PowerPlanMismatch);
    else if (m_powerSlider != overlay)
        Fail(ErrorTable::PowerSliderMismatch);
    else
        SetStatus(0);
}
