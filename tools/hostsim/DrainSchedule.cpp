/*
 * Models a linear battery drain. The constructor derives one rate, in mWh per second, from the
 * full capacity and the time to empty. Each query computes its answer from that rate: energy left,
 * seconds until a given charge, or power.
 */
#include "DrainSchedule.h"

#include <algorithm>
#include <cmath>

namespace hostsim {

// Both inputs are raised to at least 1, so the rate is never zero and no division is by zero; for
// example, 50000 mWh over 600 s gives about 83.3 mWh per second.
DrainSchedule::DrainSchedule(int64_t fullMWh, double fullToEmptySeconds)
    : fullMWh_(std::max<int64_t>(fullMWh, 1)),
      mwhPerSecond_(static_cast<double>(fullMWh_) / std::max(fullToEmptySeconds, 1.0))
{
}

int64_t DrainSchedule::RemainingMWh(int64_t startMWh, double seconds) const
{
    const double left = static_cast<double>(startMWh) - mwhPerSecond_ * std::max(seconds, 0.0);
    // ceil rounds up, so 0 is reported only once the whole charge is used up.
    return std::max<int64_t>(0, static_cast<int64_t>(std::ceil(left)));
}

double DrainSchedule::SecondsUntil(int64_t startMWh, double ratio) const
{
    const double target = ratio * static_cast<double>(fullMWh_);
    // For example, starting at 50000 with ratio 0.1 at 83.3 mWh/s: (50000 - 5000) / 83.3 gives
    // about 540 s.
    return std::max(0.0, (static_cast<double>(startMWh) - target) / mwhPerSecond_);
}

// At 83.3 mWh per second this gives 300000 mW.
int64_t DrainSchedule::PowerMW() const
{
    // mWh per second is 3600 mWh per hour, i.e. 3600 mW.
    return static_cast<int64_t>(std::llround(mwhPerSecond_ * 3600.0));
}

}  // namespace hostsim
