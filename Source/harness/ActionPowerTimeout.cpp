/*
 * Reads or writes one time-out in seconds. The screen-saver kind goes through
 * platform::ScreenSaver. The other kinds go through a PowerScheme that is fetched with Vista_Get,
 * changed, and stored with Vista_Set. ReadParameters, DoWork and WriteResults share m_timeout,
 * which a get fills and a set takes from the request.
 */
#include "harness/ActionPowerTimeout.h"

#include "common/PowerScheme.h"
#include "platform/ScreenSaver.h"

#include <wx/log.h>

ActionPowerTimeout::ActionPowerTimeout(wxEvtHandler* owner, int32_t id, int32_t type, Kind kind, bool set,
                                       const char* where)
    : ActionNormal(owner, id), m_kind(kind), m_set(set), m_where(where)
{
    m_type = type;
}

void ActionPowerTimeout::ReadParameters(const MessageData& request)
{
    // Only a set reads the request, and m_hasTimeout records whether timeout was present.
    if (m_set)
        m_hasTimeout = request.GetLong("timeout", m_timeout);
}

void ActionPowerTimeout::WriteResults(MessageData& response)
{
    Action::WriteResults(response);
    // Only a get answers timeout; a set sends only the base keys.
    if (!m_set)
        response.SetLong("timeout", m_timeout);
}

void ActionPowerTimeout::DoWork()
{
    wxLogStatus("%s: Running action", m_where);
    if (!m_set) {
        Read();
        SetStatus(0);
        return;
    }
    // A set request without a (non-negative) time-out would write whatever happens to be in the
    // field; it is refused instead.
    if (!m_hasTimeout || m_timeout < 0) {
        wxLogWarning("%s: the request names no valid time-out; nothing is changed", m_where);
        // Status 1 covers both a missing timeout key and a negative one such as -5.
        SetStatus(1);
        return;
    }
    Write();
    SetStatus(0);
}

void ActionPowerTimeout::Read()
{
    if (m_kind == Kind::Screensaver) {
        uint32_t seconds = 0;
        platform::ScreenSaver::GetTimeout(seconds);
        m_timeout = static_cast<int32_t>(seconds);
        return;
    }
    PowerScheme scheme;
    scheme.Vista_Get();
    switch (m_kind) {
    case Kind::Sleep:
        m_timeout = static_cast<int32_t>(scheme.GetSleepTimeout());
        break;
    case Kind::Monitor:
        m_timeout = static_cast<int32_t>(scheme.GetMonitorTimeout());
        break;
    // Disk falls here; Screensaver returned earlier.
    default:
        m_timeout = static_cast<int32_t>(scheme.GetDiskTimeout());
        break;
    }
}

void ActionPowerTimeout::Write()
{
    // DoWork has already refused negative values, so the cast keeps the number unchanged.
    const uint32_t seconds = static_cast<uint32_t>(m_timeout);
    if (m_kind == Kind::Screensaver) {
        platform::ScreenSaver::SetTimeout(seconds);
        return;
    }
    PowerScheme scheme;
    // The whole scheme is read first, so storing it back changes only the chosen time-out.
    scheme.Vista_Get();
    switch (m_kind) {
    case Kind::Sleep:
        scheme.SetSleepTimeout(seconds);
        break;
    case Kind::Monitor:
        scheme.SetMonitorTimeout(seconds);
        break;
    // Disk falls here; Screensaver returned earlier.
    default:
        scheme.SetDiskTimeout(seconds);
        break;
    }
    scheme.Vista_Set();
}
