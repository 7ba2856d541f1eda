#include "harness/ActionSetSystemTime.h"

#include "harness/MessageType.h"
#include "platform/MachineActions.h"

#include <wx/log.h>

namespace {

// Each field is a 16-bit word of the clock request.
int32_t Word(int32_t value)
{
    return static_cast<uint16_t>(value);
}

}  // namespace

ActionSetSystemTime::ActionSetSystemTime(wxEvtHandler* owner, int32_t id) : ActionNormal(owner, id)
{
    m_type = MSG_SET_SYSTEM_TIME;
}

void ActionSetSystemTime::ReadParameters(const MessageData& request)
{
    request.GetLong("year", m_year);
    request.GetLong("month", m_month);
    request.GetLong("dayofweek", m_dayOfWeek);
    request.GetLong("day", m_day);
    request.GetLong("hour", m_hour);
    request.GetLong("minute", m_minute);
    request.GetLong("second", m_second);
    request.GetLong("milliseconds", m_milliseconds);
}

void ActionSetSystemTime::DoWork()
{
    wxLogStatus("%s: Running action", "ActionSetSystemTime::DoWork");
    // The day of the week follows from the date; the clock takes no separate word for it.
    platform::UtcTime time;
    time.year = Word(m_year);
    time.month = Word(m_month);
    time.day = Word(m_day);
    time.hour = Word(m_hour);
    time.minute = Word(m_minute);
    time.second = Word(m_second);
    time.millisecond = Word(m_milliseconds);
    SetStatus(time.IsValid() && Machine().SetSystemClock(time) ? 0 : 1);
}
