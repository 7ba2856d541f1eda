/*
 * Checks a UtcTime field by field against the calendar, and picks the backend: the host folder's
 * recorder when HostPaths reports a simulated machine, logind otherwise.
 */
#include "platform/MachineActions.h"

#include "platform/HostMachineActions.h"
#include "platform/HostPaths.h"
#include "platform/LogindMachineActions.h"

namespace platform {

namespace {

bool IsLeapYear(int32_t year)
{
    // For example, 2024 and 2000 are leap years, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

bool UtcTime::IsValid() const
{
    static const int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1970 || month < 1 || month > 12 || day < 1)
        return false;
    // February allows 29 days in 2024 and 28 in 2023.
    const int32_t days = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    return day <= days && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 &&
           second < 60 && millisecond >= 0 && millisecond < 1000;
}

std::unique_ptr<MachineActions> MachineActions::Create()
{
    if (HostPaths::IsSimulated())
        return std::make_unique<HostMachineActions>();
    return std::make_unique<LogindMachineActions>();
}

}  // namespace platform
