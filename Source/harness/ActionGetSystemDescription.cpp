/*
 * Runs the system-description controller and loads its XML into m_document. It also formats the
 * active power scheme's sleep, hibernate, display, disk and energy-saver values as text. DoWork
 * blocks input, collects both through GetSysDesc and picks the status, and a halt takes precedence
 * over the result. Halt also kills a running msinfo32 process by its pid. The power text is
 * optional: when it cannot be read, only a warning is logged.
 */
#include "harness/ActionGetSystemDescription.h"

#include "common/SystemUtils.h"
#include "common/Xml2Document.h"
#include "database/Language.h"
#include "harness/ErrorTable.h"
#include "harness/MessageType.h"
#include "platform/PowerSchemeStore.h"
#include "sysdesc/SysDesController.h"

#include <wx/log.h>

#include <csignal>

using platform::PowerSchemeStore;
using platform::PowerSource;

ActionGetSystemDescription::ActionGetSystemDescription(wxEvtHandler* owner, int32_t id)
    : ActionNormal(owner, id), m_document(std::make_unique<Xml2Document>())
{
    m_type = MSG_SYSTEM_INFO;
    // Progress starts as soon as the action is built, before Run.
    StartProgress(Language::Translate("Collecting system information"), 2000);
}

ActionGetSystemDescription::~ActionGetSystemDescription() = default;

void ActionGetSystemDescription::ReadParameters(const MessageData& request)
{
    request.GetBool("nosysinfo", m_noSysInfo);
}

void ActionGetSystemDescription::WriteResults(MessageData& response)
{
    Action::WriteResults(response);
    response.SetXml("doc", *m_document);
    response.SetString("powercfg", m_powercfg);
}

void ActionGetSystemDescription::DoWork()
{
    wxLogStatus("%s: Running action", "ActionGetSystemDescription::DoWork");
    BlockInput(true);
    const bool ok = GetSysDesc();
    // A halt overrides the outcome, so even a successful collection answers 2012.
    if (IsHalted())
        SetStatus(ErrorTable::CancelledByUser);
    else
        SetStatus(ok ? 0 : ErrorTable::SystemDescriptionFailed);
}

bool ActionGetSystemDescription::GetSysDesc()
{
    SysDesController controller;
    // With nosysinfo set, the controller is asked not to run the system's collectors.
    if (!controller.QuerySysDesc(!m_noSysInfo))
        return false;
    m_document->SetEncoding("UTF-8");
    m_document->LoadFromString(controller.GetXml(), true);
    // XML that does not parse fails the action with 2019, even though the controller succeeded.
    if (!m_document->IsOk()) {
        wxLogStatus("%s: System description returned invalid results", "ActionGetSystemDescription::GetSysDesc");
        return false;
    }
    m_powercfg = PowerSchemeText();
    // An empty power text does not fail the action; powercfg is then sent empty.
    if (m_powercfg.empty())
        wxLogWarning("%s: the power scheme's settings could not be read", "ActionGetSystemDescription::GetSysDesc");
    return true;
}

void ActionGetSystemDescription::Halt()
{
    ActionNormal::Halt();
    // A pid of 0 is taken as no process found, and nothing is killed. A failed kill is only warned
    // about.
    const uint32_t pid = GetProcessIdByName(L"msinfo32");
    if (pid != 0 && kill(static_cast<pid_t>(pid), SIGKILL) != 0)
        wxLogWarning("%s: Failed to stop msinfo32.exe [%d]", "ActionGetSystemDescription::Halt", static_cast<int>(pid));
}

wxString ActionGetSystemDescription::PowerSchemeText()
{
    PowerSchemeStore store;
    std::string active;
    if (!store.Open() || !store.GetActiveScheme(active))
        return wxString();
    std::string name;
    // The friendly name's read is not checked; on failure the parentheses of the heading stay
    // empty.
    store.ReadFriendlyName(active, name);

    struct Setting {
        const char* subgroup;
        const char* subgroupName;
        const char* setting;
        const char* settingName;
    };
    // Rows of one subgroup must stay next to each other, because a subgroup heading is printed
    // only when the subgroup changes from the last printed row.
    static const Setting kSettings[] = {
        {PowerSchemeStore::SleepSubgroup, "Sleep", PowerSchemeStore::StandbyIdle, "Sleep after"},
        {PowerSchemeStore::SleepSubgroup, "Sleep", PowerSchemeStore::HibernateIdle, "Hibernate after"},
        {PowerSchemeStore::DisplaySubgroup, "Display", PowerSchemeStore::DisplayIdle, "Turn off display after"},
        {PowerSchemeStore::DiskSubgroup, "Hard disk", PowerSchemeStore::DiskIdle, "Turn off hard disk after"},
        {PowerSchemeStore::EnergySaverSubgroup, "Energy saver settings", PowerSchemeStore::EnergySaverThreshold,
         "Charge level"},
    };
    const wxString eol = "\r\n";
    wxString text = wxString::Format("Power Scheme GUID: %s  (%s)", active, wxString::FromUTF8(name)) + eol;
    const char* subgroup = nullptr;
    for (const Setting& s : kSettings) {
        uint32_t ac = 0, dc = 0;
        const bool hasAc = store.ReadValue(active, s.subgroup, s.setting, PowerSource::AC, ac);
        const bool hasDc = store.ReadValue(active, s.subgroup, s.setting, PowerSource::DC, dc);
        // A setting with neither an AC nor a DC value is skipped and opens no subgroup heading.
        if (!hasAc && !hasDc)
            continue;
        // This compares pointers, not text: the two Sleep rows use the same constant, so they
        // share one heading.
        if (subgroup != s.subgroup) {
            subgroup = s.subgroup;
            text += wxString::Format("  Subgroup GUID: %s  (%s)", s.subgroup, s.subgroupName) + eol;
        }
        text += wxString::Format("    Power Setting GUID: %s  (%s)", s.setting, s.settingName) + eol;
        if (hasAc)
            text += wxString::Format("      Current AC Power Setting Index: 0x%08x", ac) + eol;
        if (hasDc)
            text += wxString::Format("      Current DC Power Setting Index: 0x%08x", dc) + eol;
    }
    return text;
}
