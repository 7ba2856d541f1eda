#pragma once

#include <cstdint>

namespace hostsim {

/// How the simulated battery empties while the machine runs on it: a steady drain from the
/// charge it had when the plug was pulled, at a rate that would empty a full battery in
/// fullToEmptySeconds of real time. The simulation runs faster than a real battery would (a
/// notebook's hours pass in minutes), and the program measures what it sees: the report's
/// battery life is the simulated one, in real minutes.
class DrainSchedule {
public:
    DrainSchedule(int64_t fullMWh, double fullToEmptySeconds);

    /// The remaining energy after seconds on battery, starting from startMWh; never below 0.
    int64_t RemainingMWh(int64_t startMWh, double seconds) const;

    /// The seconds on battery after which the charge (remaining over full) falls to ratio or
    /// below, starting from startMWh; 0 when it is there already.
    double SecondsUntil(int64_t startMWh, double ratio) const;

    /// The drain in mW of real time, for the battery's power_now.
    int64_t PowerMW() const;

    int64_t FullMWh() const { return fullMWh_; }

private:
    int64_t fullMWh_;
    double mwhPerSecond_;
};

}  // namespace hostsim
