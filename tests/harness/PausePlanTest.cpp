/*
 * Table-driven tests of PausePlan::Decide, the idle-pause plan made after a script. Each row gives
 * the inputs and the plan expected back: its kind, remaining time, screen-on and screen-off parts,
 * standby seconds, whether it writes the display time-out, the seconds shown, and the multiplier
 * left afterwards. StandbyWindow bounds and overflow clamping are checked apart.
 * TimeoutMultiplier::Get and Scale are checked against the BENCHMARK_TIMEOUT_MULT environment
 * value.
 */
#include "harness/PausePlan.h"
#include "harness/TimeoutMultiplier.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <memory>
#include <string>

namespace {

using Kind = PausePlan::Kind;

// The inputs come first, then the expected plan. The times are milliseconds except the two fields
// counted in seconds.
struct PauseCase {
    const char* name;
    int32_t pause, pauseUntil, screenOn;
    double idlemult;
    int32_t elapsed;
    bool connectedStandby;
    // expected
    Kind kind;
    int32_t remaining, idleOn, screenOff, standbySeconds;
    bool writesDisplayTimeout;
    int32_t shownSeconds;
    double idlemultAfter;
};

// The decisions of the idle pause after a script, on an ordinary and on a connected-standby
// machine.
const PauseCase kPauseCases[] = {
    {"long pause, ordinary machine", 0, 600000, 300000, 1.5, 100000, false,
     Kind::Until, 800000, 300000, 500000, 0, true, 800, 1.5},
    {"long pause, connected standby", 0, 600000, 300000, 1.5, 100000, true,
     Kind::Until, 800000, 300000, 2000, 498, false, 800, 1.5},
    {"point already passed", 0, 50000, 300000, 1.0, 60000, false,
     Kind::LaunchNow, -10000, 0, 0, 0, false, -10, 1.0},
    {"short pause is raised to the minimum", 0, 3000, 300000, 1.0, 0, false,
     Kind::Until, 3000, 5000, 0, 0, false, 3, 1.0},
    {"short pause, connected standby", 0, 3000, 300000, 1.0, 0, true,
     Kind::Until, 3000, 5000, 0, 0, false, 3, 1.0},
    {"no screen_on: 2000 raised to 5000, 1000 off without a time-out write", 0, 3000, 0, 1.0, 0, false,
     Kind::Until, 3000, 5000, 1000, 0, false, 3, 1.0},
    {"fixed pause resets the multiplier", 20000, 0, 0, 1.5, 90000, false,
     Kind::Fixed, 20000, 20000, 0, 0, false, 20, 1.0},
    {"no pause", 0, 0, 300000, 1.5, 1000, true, Kind::None, 0, 0, 0, 0, false, 0, 1.5},
};

// gtest prints a failing parameter through this overload, so failures name the case instead of
// dumping raw bytes.
void PrintTo(const PauseCase& c, std::ostream* out)
{
    *out << c.name;
}

class PauseDecision : public testing::TestWithParam<PauseCase> {};

TEST_P(PauseDecision, FollowsTheArithmetic)
{
    const PauseCase& c = GetParam();
    const PausePlan plan =
        PausePlan::Decide(c.pause, c.pauseUntil, c.screenOn, c.idlemult, c.elapsed, c.connectedStandby);
    EXPECT_EQ(plan.kind, c.kind);
    EXPECT_EQ(plan.remaining, c.remaining);
    EXPECT_EQ(plan.idleOn, c.idleOn);
    EXPECT_EQ(plan.screenOff, c.screenOff);
    EXPECT_EQ(plan.standbySeconds, c.standbySeconds);
    EXPECT_EQ(plan.WritesDisplayTimeout(), c.writesDisplayTimeout);
    EXPECT_EQ(plan.ShownSeconds(), c.shownSeconds);
    EXPECT_DOUBLE_EQ(plan.idlemult, c.idlemultAfter);
}

INSTANTIATE_TEST_SUITE_P(Examples, PauseDecision, testing::ValuesIn(kPauseCases),
                         [](const testing::TestParamInfo<PauseCase>& info) {
                             // Only letters and digits are kept, because gtest accepts just
                             // alphanumerics and underscores in parameterised test names.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

TEST(PauseDecision, StandbyWindowAndExtremes)
{
    int32_t lower = 0;
    int32_t upper = 0;
    PausePlan::StandbyWindow(498, lower, upper);
    // The expected window for 498 standby seconds is 303 to 692; for 1 second it is −45 to 46.
    EXPECT_EQ(lower, 303);
    EXPECT_EQ(upper, 692);
    PausePlan::StandbyWindow(1, lower, upper);
    EXPECT_EQ(lower, -45);
    EXPECT_EQ(upper, 46);

    // A multiplier far too large cannot overflow the pause.
    const PausePlan huge = PausePlan::Decide(0, 600000, 300000, 1e12, 0, false);
    // 600000 × 1e12 is clamped to the largest int32_t. The screen-on part stays 300000.
    EXPECT_EQ(huge.remaining, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(huge.idleOn, 300000);
}

TEST(TimeoutMultiplier, LeadingPositiveNumberOrOne)
{
    struct Case {
        const char* text;  // nullptr: not set
        double factor;
        int32_t scriptTimeout;  // 1,800,000 ms scaled
    };
    // Only a leading positive number counts: " +0.5 slower" reads as 0.5, while zero, negatives,
    // words and empty text fall back to 1. Scaling 1800000 gives 900000 at 0.5, saturates at 1e12,
    // and never drops below 1 ms.
    const Case cases[] = {
        {nullptr, 1.0, 1800000},
        {"2", 2.0, 3600000},
        {" +0.5 slower", 0.5, 900000},
        {"0.001", 0.001, 1800},
        {"0", 1.0, 1800000},        // would fail every section at once
        {"-3", 1.0, 1800000},
        {"fast", 1.0, 1800000},
        {"", 1.0, 1800000},
        {"1e12", 1e12, std::numeric_limits<int32_t>::max()},
        {"1e-12", 1e-12, 1},        // never a timer of 0 ms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(not set)");
        // Each ScopedEnv either sets or removes the variable. Each lives for one loop pass only,
        // so every case starts from its own setting.
        auto env = c.text ? std::make_unique<testsupport::ScopedEnv>("BENCHMARK_TIMEOUT_MULT", c.text)
                          : std::make_unique<testsupport::ScopedEnv>("BENCHMARK_TIMEOUT_MULT");
        EXPECT_DOUBLE_EQ(TimeoutMultiplier::Get(), c.factor);
        EXPECT_EQ(TimeoutMultiplier::Scale(1800000), c.scriptTimeout);
    }
}

}  // namespace
