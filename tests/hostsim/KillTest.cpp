// Whole battery runs that lose power at one moment each, spread over the run's phases: the
// configuration's save, the workloads, writes to the database, the reboot, the wait for the
// battery, the configuration's restore and the report. Each run must end with every committed
// measurement kept, none twice, the machine restored and a report that validates and verifies.
#include "KillPoint.h"
#include "PrivateDisplay.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

class KillTest : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(KillTest, TheRunEndsWhole)
{
    // The sanitizer pass runs without a display; a whole run under the sanitizers would take
    // far too long there anyway.
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "the program shows its windows on an X display";
    if (!std::filesystem::exists(testsupport::InstallDir() + "/bin/sorvane25"))
        GTEST_SKIP() << "the install holds no program";
    const std::optional<hostsim::PowerLoss> moment = hostsim::PowerLoss::Parse(GetParam());
    ASSERT_TRUE(moment) << GetParam();
    const PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << display.why();

    killtest::KillPoint::Options options;
    options.host = testsupport::HostDir();
    options.install = testsupport::InstallDir();
    options.display = display.name();
    options.verbose = true;
    const killtest::KillPoint::Verdict verdict = killtest::KillPoint::Run(*moment, options);
    std::printf("%s\n", verdict.Summary().c_str());
    EXPECT_TRUE(verdict.reached) << "the moment never came; choose one inside the run";
    EXPECT_TRUE(verdict.Passed()) << verdict.Summary() << "\nreplay: sorvane-killtest --point " << moment->Text()
                                  << " --verbose";
}

INSTANTIATE_TEST_SUITE_P(Moments, KillTest,
                         // In the order of a run (a one-minute drain, about 135 s): the
                         // verification window, the configuration's save, the announced reboot,
                         // the unplug, a workload, writes to the database, the wait for the
                         // battery after its threshold, the power-off, the restore, the report.
                         ::testing::Values("wal:40", "time:30", "action:firewall:1", "action:firewall:1+0.01",
                                           "action:reboot:1", "action:unplug-request:1", "action:input:60",
                                           "wal-after:90", "time:112", "action:poweroff:1", "action:firewall:2",
                                           "report:1", "report:1+0.15"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });
