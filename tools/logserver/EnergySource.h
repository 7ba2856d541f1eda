#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

/// One of the machine's energy sources, as the logging library measures a workload section
/// with it: read once at the start and once at the end, never polled.
class EnergySource {
public:
    virtual ~EnergySource() = default;

    /// What is measured, for the log (e.g. "RAPL, 2 package domains: the processor only").
    virtual std::string Describe() const = 0;

    /// Reads the starting values; false (with the reason) when the source cannot measure now.
    virtual bool Start(std::string& error) = 0;

    /// A reading between start and end, for counters that may wrap more than once in a long
    /// section; a source that cannot wrap does nothing.
    virtual void Sample() {}

    /// The longest time between two readings that still catches every wrap; zero for a source
    /// that needs no reading between start and end.
    virtual std::chrono::seconds SampleInterval() const { return std::chrono::seconds(0); }

    /// Reads the end values: the energy used since Start in watt-hours (the unit of the
    /// stored energies), or nothing (with the reason) when it cannot be told.
    virtual std::optional<double> Stop(std::string& error) = 0;

    /// The machine's source: its batteries while it runs on them (the whole machine), else its
    /// RAPL package counters where they can be read, else its batteries (which then cannot
    /// start); null (with the reason) when it has neither.
    static std::unique_ptr<EnergySource> Find(std::string& why);
};
