#pragma once

#include "harness/ActionNormal.h"

/// Sets the machine's clock (UTC) from the request's eight fields; status 1 when the moment
/// does not exist or the clock refuses it.
class ActionSetSystemTime : public ActionNormal {
public:
    ActionSetSystemTime(wxEvtHandler* owner, int32_t id);

    /// Reads "year", "month", "dayofweek", "day", "hour", "minute", "second", "milliseconds".
    void ReadParameters(const MessageData& request) override;
    void DoWork() override;

private:
    int32_t m_year = 0, m_month = 0, m_dayOfWeek = 0, m_day = 0;
    int32_t m_hour = 0, m_minute = 0, m_second = 0, m_milliseconds = 0;
};
