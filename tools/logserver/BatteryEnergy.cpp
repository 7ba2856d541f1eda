/*
 * Measures the whole machine's energy as the fall in its batteries' summed remaining capacity
 * between Start and Stop. The figure only holds while every battery reports that the machine is
 * not on AC. Find collects the battery paths once. Start and Stop both read through Remaining,
 * which checks each battery's AC state and readability before adding its mWh. Stop subtracts from
 * the startMWh_ that Start recorded, so Start must succeed first.
 */
#include "logserver/BatteryEnergy.h"

#include "platform/PowerSupply.h"

using platform::PowerSupply;

std::unique_ptr<BatteryEnergy> BatteryEnergy::Find()
{
    const auto batteries = PowerSupply::Batteries();
    if (!batteries || batteries->empty())
        return nullptr;
    std::vector<std::string> paths;
    for (const PowerSupply::Battery& battery : *batteries)
        paths.push_back(battery.path);
    return std::unique_ptr<BatteryEnergy>(new BatteryEnergy(std::move(paths)));
}

bool BatteryEnergy::OnBattery() const
{
    // An unknown AC state counts as AC (value_or(true)), so one battery that is charging or cannot
    // say makes the answer false.
    for (const std::string& path : paths_)
        if (PowerSupply::ReadStatus(path).onAC.value_or(true))
            return false;
    return true;
}

std::string BatteryEnergy::Describe() const
{
    return "the battery gauge, " + std::to_string(paths_.size()) + " batter" + (paths_.size() == 1 ? "y" : "ies") +
           ": the whole machine";
}

std::optional<uint64_t> BatteryEnergy::Remaining(std::string& error) const
{
    uint64_t sum = 0;
    for (const std::string& path : paths_) {
        const PowerSupply::Status status = PowerSupply::ReadStatus(path);
        if (status.onAC.value_or(true)) {
            error = "the machine does not run on its batteries, so their energy tells nothing";
            return std::nullopt;
        }
        if (!status.readable) {
            error = "the remaining capacity of " + path + " cannot be read";
            return std::nullopt;
        }
        // Capacities add in mWh: batteries at 30000 and 25000 give 55000.
        sum += status.remainingMWh;
    }
    return sum;
}

bool BatteryEnergy::Start(std::string& error)
{
    const auto remaining = Remaining(error);
    if (remaining)
        startMWh_ = *remaining;
    return remaining.has_value();
}

std::optional<double> BatteryEnergy::Stop(std::string& error)
{
    const auto remaining = Remaining(error);
    if (!remaining)
        return std::nullopt;
    // A rise (charging in between) is refused here, which also keeps the unsigned subtraction
    // below from wrapping.
    if (*remaining > startMWh_) {
        error = "the batteries hold more energy than at the start";
        return std::nullopt;
    }
    // mWh to Wh: a start of 55000 and an end of 52500 give 2500 / 1000 = 2.5 Wh.
    return static_cast<double>(startMWh_ - *remaining) / 1000.0;
}
