#pragma once

#include "harness/ActionNormal.h"

#include <memory>

class BatteryDeviceList;

/// Reports the charge and the wear of every battery: "plugged", "battery", "overallpercent",
/// "batterycount" and per battery n "percent<n>" and "wear<n>". Always status 0.
class ActionGetBatteryCondition : public ActionNormal {
public:
    ActionGetBatteryCondition(wxEvtHandler* owner, int32_t id);
    ~ActionGetBatteryCondition() override;

    void ReadParameters(const MessageData& request) override;
    void WriteResults(MessageData& response) override;
    /// DoWork, which ends the action itself.
    void Run() override;
    void DoWork() override;

private:
    std::unique_ptr<BatteryDeviceList> m_batteries;
};
