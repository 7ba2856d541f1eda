/*
 * Works out the pause after a workload script from plain numbers, with no clock or system call.
 * Decide lets a positive pause_until win over a fixed pause. StandbyWindow derives the bounds of a
 * connected-standby period. Every double becomes an int32 through one clamping truncation.
 */
#include "harness/PausePlan.h"

#include <cmath>
#include <limits>

namespace {

// Rounds toward zero, then clamps to the int32 range; the negated test also sends NaN to the
// minimum. For example, -7.9 gives -7 and 3e9 gives INT32_MAX.
int32_t TruncateToInt32(double value)
{
    value = std::trunc(value);
    if (!(value > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

}  // namespace

PausePlan PausePlan::Decide(int32_t pause, int32_t pauseUntil, int32_t screenOn, double idlemult,
                            int32_t elapsedMs, bool connectedStandby)
{
    PausePlan plan;
    plan.idlemult = idlemult;
    if (pauseUntil > 0) {
        // For example, pause_until 60000, idlemult 1.5 and elapsed 30000 give 60000; screen_on 0
        // becomes 2000, so the pause is long. Without standby, screenOff is 58000; with standby,
        // standbySeconds is 60-2-2=56.
        plan.remaining = TruncateToInt32(static_cast<double>(pauseUntil) * idlemult - static_cast<double>(elapsedMs));
        plan.screenOn = screenOn == 0 ? kDefaultScreenOn : screenOn;
        if (plan.remaining <= 0) {
            plan.kind = Kind::LaunchNow;
            return plan;
        }
        plan.kind = Kind::Until;
        plan.idleOn = plan.remaining;
        plan.connectedStandby = connectedStandby;
        plan.longPause = plan.remaining > plan.screenOn;
        if (plan.longPause) {
            plan.idleOn = plan.screenOn;
            if (connectedStandby) {
                plan.screenOff = kDefaultScreenOn;
                plan.standbySeconds = plan.remaining / 1000 - kDefaultScreenOn / 1000 - plan.screenOn / 1000;
            } else {
                plan.screenOff = plan.remaining - plan.screenOn;
            }
        }
        if (plan.idleOn < kMinimumIdleOn) {
            plan.idleOn = kMinimumIdleOn;
            plan.raisedIdleOn = true;
        }
        return plan;
    }
    if (pause > 0) {
        plan.kind = Kind::Fixed;
        plan.idlemult = 1.0;
        plan.remaining = pause;
        plan.idleOn = pause;
    }
    return plan;
}

void PausePlan::StandbyWindow(int32_t seconds, int32_t& lower, int32_t& upper)
{
    const float length = static_cast<float>(seconds);
    // For example, 56 seconds: 56 x -1.3 truncates to -72, giving upper 117; 56 x -0.7 truncates
    // to -39, giving lower -6.
    upper = 45 - TruncateToInt32(length * -1.3);
    lower = -45 - TruncateToInt32(length * -0.7);
}
