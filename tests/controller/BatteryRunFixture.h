#pragma once
// A battery run whose battery drains on a schedule, shared by the run with scripted windows
// (BatteryRunTest) and the run with the real ones (RealWindowsRunTest), so that both play the
// same run to the same end.
//   The harness answers the power state from `plugged`, `saverOn` and `charge`; a wait for the unplug
//   stays unanswered while the supply is plugged in. Each scenario step is held until the test
//   finishes it; time passes by moving the run's stored times back before each battery poll.
#include "ControllerTestSupport.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace controllertest {

/// The steps of the run: a battery step and three scenarios in each iteration.
extern const std::vector<std::pair<int, std::string>> kBatteryList;

class BatteryRunFixture : public ControllerFixture {
protected:
    void SetUp() override;
    /// The harness's answer to a power-state request.
    MessageData PowerState(const MessageData& request) const;
    /// The active power scheme lets the battery saver cut in at the percentage.
    void SetSaverThreshold(uint32_t percent);
    /// The supply is pulled: the held wait for the unplug is answered.
    void Unplug();
    /// The workload of the held scenario step: one timing per operation, then its answer.
    void FinishScenario();
    /// Five minutes on battery, then the poll and its answer; the charge drops by 5 %.
    void Poll();
    /// Running on battery after the unplug: the poll runs and the power mode was recorded.
    void ExpectRunningOnBattery();
    /// Each script takes a poll, until the threshold is passed and the shutdown timer runs;
    /// the script running then is killed by the shutdown.
    void DrainUntilShutdown();
    /// The machine goes down. The next start (BuildController, RunController) continues after
    /// the loop, on a harness that answers every power request.
    void GoDown();
    /// Where every drained run ends: completed, valid, with its battery life and report.
    void ExpectBatteryLifeResult();

    bool plugged = true;
    bool saverOn = false;  // the battery saver is on
    double charge = 1.0;
};

}  // namespace controllertest
