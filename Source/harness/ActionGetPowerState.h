#pragma once

#include "harness/ActionNormal.h"

/// Reads the batteries: "percent" (the charge of all batteries as a fraction), "plugged",
/// "battery", "batterysaver". With "waitforunplug" it stays open and reads again every second,
/// reporting the charge, until AC power is gone. A halt always answers 2012.
class ActionGetPowerState : public ActionNormal {
public:
    static constexpr int kUnplugTimerId = 1001;

    ActionGetPowerState(wxEvtHandler* owner, int32_t id);

    /// Reads "waitforunplug".
    void ReadParameters(const MessageData& request) override;
    /// Adds "percent", "plugged", "battery", "batterysaver".
    void WriteResults(MessageData& response) override;
    void Run() override;
    void Halt() override;
    void DoWork() override;

    /// Arms the next one-second tick.
    void StartTimer();

private:
    void OnTimerDone(wxTimerEvent& event);

    platform::LongTimer* m_timer;
    double m_percent = 0.0;
    bool m_plugged = false;
    bool m_battery = false;
    bool m_waitForUnplug = false;
    bool m_batterySaver = false;
};
