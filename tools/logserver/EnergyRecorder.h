#pragma once

#include "logserver/EnergySource.h"
#include "logserver/RunContext.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

/// The energy measurement of one workload section, as the logging library makes it: it
/// starts when the program configures the library for the section and ends when the library
/// is configured again or unloaded. The energy (watt-hours) is added to the row of its run
/// context in measure_energy, so the row holds the scenario's energy in that iteration and
/// retry over all of its sections.
///
/// The source is read at the start and the end only. A source whose counters can wrap more
/// than once in a long section is also read by one sleeping thread, at intervals of minutes.
class EnergyRecorder {
public:
    /// Starts measuring for the context with the machine's energy source; install is the
    /// install folder whose database receives the energy. Null, said in the log, when the
    /// machine has no source or its source cannot measure now.
    static std::unique_ptr<EnergyRecorder> Begin(const RunContext& context, const std::string& install);

    /// Ends the measurement and stores its energy (or says in the log why there is none).
    ~EnergyRecorder();

    EnergyRecorder(const EnergyRecorder&) = delete;
    EnergyRecorder& operator=(const EnergyRecorder&) = delete;

    /// Adds energy to the context's row of measure_energy in the open database, creating the
    /// row for the context's first section; false when it could not be stored.
    static bool Add(const RunContext& context, double wattHours);

private:
    EnergyRecorder(const RunContext& context, const std::string& install, std::unique_ptr<EnergySource> source);

    /// The sampling thread: sleeps for the source's interval unless woken to stop.
    void SampleLoop();

    RunContext context_;
    std::string install_;
    std::unique_ptr<EnergySource> source_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread sampler_;
};
