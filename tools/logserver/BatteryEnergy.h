#pragma once

#include "logserver/EnergySource.h"

#include <cstdint>
#include <vector>

/// The energy that the machine's batteries gave up: their summed remaining capacity at the
/// start less that at the end. It only means the machine's use while it runs on its batteries
/// from start to end; on AC power (a charging or full battery) nothing is measured.
class BatteryEnergy : public EnergySource {
public:
    /// A source over the machine's system batteries; null when it has none.
    static std::unique_ptr<BatteryEnergy> Find();

    /// True while the machine runs on its batteries (every one of them says so).
    bool OnBattery() const;

    std::string Describe() const override;
    bool Start(std::string& error) override;
    std::optional<double> Stop(std::string& error) override;

private:
    explicit BatteryEnergy(std::vector<std::string> paths) : paths_(std::move(paths)) {}

    /// The batteries' summed remaining capacity in mWh while the machine runs on them.
    std::optional<uint64_t> Remaining(std::string& error) const;

    std::vector<std::string> paths_;
    uint64_t startMWh_ = 0;
};
