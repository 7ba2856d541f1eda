/*
 * Sums the microjoule counters of the RAPL package domains under powercap. Find keeps only
 * top-level package domains whose range and counter can both be read. Start clears the total and
 * records each counter as its last value. Sample and Stop both go through Advance, which adds each
 * counter's progress and allows for one wrap. Stop converts the total to Wh. SampleInterval
 * derives the sampling period from the smallest counter range.
 */
#include "logserver/RaplEnergy.h"

#include "platform/HostPaths.h"
#include "platform/SysFiles.h"

#include <algorithm>

using platform::SysFiles;

namespace {

constexpr const char* kPrefix = "intel-rapl:";
// 300 W in microwatts, i.e. microjoules per second.
constexpr uint64_t kMaxPackageMicroWatts = 300ull * 1000 * 1000;

/// A top-level domain "intel-rapl:<digits>" (sub-domains have a second colon).
bool IsTopLevel(const std::string& name)
{
    const std::string prefix = kPrefix;
    // "intel-rapl:0" passes; "intel-rapl:0:1" fails at its second colon; a bare "intel-rapl:"
    // fails the size test.
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

std::optional<uint64_t> ReadCounter(const std::string& path)
{
    const auto value = SysFiles::ReadInt(path);
    // Negative readings are refused, as the counters only count upward.
    if (!value || *value < 0)
        return std::nullopt;
    return static_cast<uint64_t>(*value);
}

}  // namespace

std::unique_ptr<RaplEnergy> RaplEnergy::Find()
{
    const std::string root = platform::HostPaths::Source("sys/class/powercap");
    std::vector<Domain> domains;
    for (const std::string& name : SysFiles::List(root)) {
        if (!IsTopLevel(name))
            continue;
        Domain domain;
        domain.path = root + "/" + name;
        // rfind at position 0 is a prefix test, so a name such as "package-0" passes.
        if (SysFiles::Attr(domain.path, "name").rfind("package", 0) != 0)
            continue;
        const auto range = ReadCounter(domain.path + "/max_energy_range_uj");
        // The counters are readable by root only on most kernels; an unreadable one is no source.
        if (!range || *range == 0 || !ReadCounter(domain.path + "/energy_uj"))
            continue;
        domain.maxRange = *range;
        domains.push_back(std::move(domain));
    }
    if (domains.empty())
        return nullptr;
    return std::unique_ptr<RaplEnergy>(new RaplEnergy(std::move(domains)));
}

uint64_t RaplEnergy::Delta(uint64_t last, uint64_t now, uint64_t maxRange)
{
    if (now >= last)
        return now - last;
    // After a wrap: last 900, now 100, range 1000 gives (1000 - 900) + 100 = 200. When last is
    // above the range, only now is counted.
    return (maxRange > last ? maxRange - last : 0) + now;
}

std::chrono::seconds RaplEnergy::IntervalFor(uint64_t smallestRange)
{
    // A range of 240000000000 µJ lasts 800 s at 300 W; half is 400 s, which lies inside the 60 to
    // 3600 s clamp.
    const uint64_t wrapSeconds = smallestRange / kMaxPackageMicroWatts;
    return std::chrono::seconds(std::clamp<uint64_t>(wrapSeconds / 2, 60, 3600));
}

std::string RaplEnergy::Describe() const
{
    return "RAPL, " + std::to_string(domains_.size()) + " package domain" + (domains_.size() == 1 ? "" : "s") +
           ": the processor only";
}

bool RaplEnergy::Start(std::string& error)
{
    // Each Start begins the total from zero.
    microJoules_ = 0;
    for (Domain& domain : domains_) {
        const auto value = ReadCounter(domain.path + "/energy_uj");
        if (!value) {
            error = "the RAPL counter " + domain.path + "/energy_uj cannot be read";
            return false;
        }
        domain.last = *value;
    }
    return true;
}

bool RaplEnergy::Advance()
{
    bool all = true;
    for (Domain& domain : domains_) {
        const auto value = ReadCounter(domain.path + "/energy_uj");
        if (!value) {
            // The other domains are still read; this domain keeps its old last value, so its
            // progress is counted at the next successful reading.
            all = false;
            continue;
        }
        microJoules_ += Delta(domain.last, *value, domain.maxRange);
        domain.last = *value;
    }
    return all;
}

void RaplEnergy::Sample()
{
    Advance();
}

std::chrono::seconds RaplEnergy::SampleInterval() const
{
    // UINT64_MAX would remain only with no domains, and Find never builds a source without any.
    uint64_t smallest = UINT64_MAX;
    for (const Domain& domain : domains_)
        smallest = std::min(smallest, domain.maxRange);
    return IntervalFor(smallest);
}

std::optional<double> RaplEnergy::Stop(std::string& error)
{
    if (!Advance()) {
        error = "a RAPL counter could not be read at the end";
        return std::nullopt;
    }
    // 1 Wh = 3600 J = 3.6e9 µJ, so 7.2e9 µJ gives 2 Wh.
    return static_cast<double>(microJoules_) / 3.6e9;
}
