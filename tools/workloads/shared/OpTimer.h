#pragma once

#include <chrono>
#include <cstdint>

namespace workload {

/// The duration of one timed operation, on the monotonic clock. An operation that the program
/// does in several stretches (a frame's rendering between its encodings, say) adds them up
/// with Start()/Stop() pairs, so that only its own work counts.
class OpTimer {
public:
    using Clock = std::chrono::steady_clock;

    /// Starts a stretch; a running stretch goes on.
    void Start()
    {
        if (!running_) {
            begin_ = Clock::now();
            running_ = true;
        }
    }

    /// Ends the running stretch and adds it.
    void Stop()
    {
        if (running_) {
            total_ += Clock::now() - begin_;
            running_ = false;
        }
    }

    /// The time of the ended stretches in whole milliseconds, rounded to the nearest.
    int64_t Milliseconds() const
    {
        return (std::chrono::duration_cast<std::chrono::microseconds>(total_).count() + 500) / 1000;
    }

private:
    Clock::time_point begin_{};
    Clock::duration total_{};
    bool running_ = false;
};

}  // namespace workload
