// The long timer keeps its time in the test programs' console event loop, where a plain
// wxTimer of 2148 s or more fires at once.
#include "platform/LongTimer.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using platform::LongTimer;
using namespace std::chrono_literals;

namespace {

// Counts the events of its timers, by id.
struct TimerSink : wxEvtHandler {
    TimerSink() { Bind(wxEVT_TIMER, [this](wxTimerEvent& e) { ids.push_back(e.GetId()); }); }
    std::vector<int> ids;
};

}  // namespace

TEST(LongTimer, NextStretchNeverEndsEarlyAndStaysWithinTheLoopsLimit)
{
    struct Case {
        LongTimer::Clock::duration remaining;
        int stretch;
    };
    const Case cases[] = {
        {-5ms, 0},
        {0ms, 0},
        {1ns, 1},
        {1500us, 2},
        {999999ms, 999999},
        {LongTimer::kChunk, 1000000},
        {2147484ms, 1000000},  // the first interval that the console loop wraps
        {7200s, 1000000},      // the seeded scenario time-out
        {24h * 365, 1000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LongTimer::NextStretch(c.remaining), c.stretch) << c.remaining.count() << " ns";
    EXPECT_EQ(LongTimer::NextStretch(95ms, 20ms), 20);
    EXPECT_LT(LongTimer::kChunk, 2147484ms);
}

TEST(LongTimer, TheSeededTwoHourTimeOutDoesNotFireEarly)
{
    TimerSink sink;
    LongTimer timer(&sink, 6001);
    ASSERT_TRUE(timer.StartOnce(7200 * 1000));
    testsupport::RunUntil([&] { return !sink.ids.empty(); }, 300);
    EXPECT_TRUE(sink.ids.empty());
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(timer.GetInterval(), 7200 * 1000);
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
}

TEST(LongTimer, ManyStretchesRaiseOneEventAtTheDueTime)
{
    TimerSink sink;
    LongTimer timer(&sink, 7, 20ms);
    const auto start = LongTimer::Clock::now();
    ASSERT_TRUE(timer.StartOnce(100));
    bool runningInHandler = true;
    sink.Bind(wxEVT_TIMER, [&](wxTimerEvent& e) {
        runningInHandler = timer.IsRunning();
        e.Skip();
    });
    ASSERT_TRUE(testsupport::RunUntil([&] { return !sink.ids.empty(); }));
    EXPECT_GE(LongTimer::Clock::now() - start, 100ms);
    EXPECT_FALSE(runningInHandler);
    testsupport::RunUntil([] { return false; }, 150);
    EXPECT_EQ(sink.ids, std::vector<int>{7});
}

TEST(LongTimer, RepeatsUntilItsHandlerStopsIt)
{
    TimerSink sink;
    LongTimer timer(&sink, 3, 4ms);
    sink.Bind(wxEVT_TIMER, [&](wxTimerEvent& e) {
        if (sink.ids.size() == 2)  // the third event; the sink's own handler runs after this
            timer.Stop();
        e.Skip();
    });
    ASSERT_TRUE(timer.Start(10));
    EXPECT_FALSE(timer.IsOneShot());
    ASSERT_TRUE(testsupport::RunUntil([&] { return sink.ids.size() >= 3; }));
    testsupport::RunUntil([] { return false; }, 100);
    EXPECT_EQ(sink.ids.size(), 3u);
    EXPECT_FALSE(timer.IsRunning());
}
