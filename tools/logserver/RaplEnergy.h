#pragma once

#include "logserver/EnergySource.h"

#include <cstdint>
#include <vector>

/// The processor's energy counters (RAPL) under sys/class/powercap: the package domains
/// "intel-rapl:N" whose name begins with "package", summed. Their sub-domains (cores, uncore,
/// memory), the platform domain "psys" and the MMIO twins of the packages are left out, as
/// each would count energy that a package domain already counts.
///
/// Each counter (energy_uj, microjoules) wraps to 0 after max_energy_range_uj; a wrap between
/// two readings is added back. Only a counter that wraps twice between readings would be
/// lost, which SampleInterval rules out.
class RaplEnergy : public EnergySource {
public:
    /// One package domain: its folder, its counter's range and the last value read.
    struct Domain {
        std::string path;
        uint64_t maxRange = 0;
        uint64_t last = 0;
    };

    /// The machine's readable package domains; null when there are none.
    static std::unique_ptr<RaplEnergy> Find();

    /// The counter's progress from last to now, one wrap at maxRange added back.
    static uint64_t Delta(uint64_t last, uint64_t now, uint64_t maxRange);

    /// Half the time in which a package drawing a generous 300 W runs through the smallest
    /// counter range, kept between one minute and one hour.
    static std::chrono::seconds IntervalFor(uint64_t smallestRange);

    std::string Describe() const override;
    bool Start(std::string& error) override;
    void Sample() override;
    std::chrono::seconds SampleInterval() const override;
    std::optional<double> Stop(std::string& error) override;

private:
    explicit RaplEnergy(std::vector<Domain> domains) : domains_(std::move(domains)) {}

    /// Reads every counter, adding each one's progress to the total; false when one cannot
    /// be read (its progress is then taken at the next reading).
    bool Advance();

    std::vector<Domain> domains_;
    uint64_t microJoules_ = 0;
};
