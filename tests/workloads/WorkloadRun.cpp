#include "WorkloadRun.h"

#include "support/TestSupport.h"

#include <chrono>
#include <sstream>

namespace wltest {

namespace {

// Tiny enough for every scenario to run in about a second.
constexpr const char* kTinyScale = "0.02";

}  // namespace

std::string ScriptsDir(const std::string& scenario)
{
    return testsupport::InstallDir() + "/Scripts/" + scenario;
}

std::string ScenarioName(workload::ScenarioId scenario)
{
    switch (scenario) {
    case workload::ScenarioId::Productivity: return "Productivity";
    case workload::ScenarioId::Creativity: return "Creativity";
    case workload::ScenarioId::Responsiveness: return "Responsiveness";
    }
    return "?";
}

platform::ProcessResult RunScript(const std::vector<std::string>& argv, const Environment& environment)
{
    platform::ProcessOptions options;
    options.environment = {{"LSAN_OPTIONS", "suppressions=" SORVANE_LSAN_SUPPRESSIONS}};
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    options.newProcessGroup = true;
    return platform::Process::Run(argv, options, std::chrono::minutes(5));
}

platform::ProcessResult RunSection(const std::string& scenario, const std::string& section,
                                   const Environment& environment)
{
    Environment all{{"SV_WORKLOAD_SCALE", kTinyScale}};
    all.insert(all.end(), environment.begin(), environment.end());
    return RunScript({ScriptsDir(scenario) + "/" + section + ".sh"}, all);
}

std::string Describe(const platform::ProcessResult& result)
{
    return result.status.Describe() + (result.timedOut ? " (timed out)" : "") + "\n--- output:\n" + result.output +
           "--- errors:\n" + result.errors;
}

MeasureLog ReadMeasureLog(const std::string& path)
{
    MeasureLog log;
    std::istringstream in(testsupport::ReadFile(path));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string verb;
        int opid = 0;
        long ms = 0;
        std::string rest;
        if (line.rfind("time ", 0) == 0 && (words >> verb >> opid >> ms) && !(words >> rest))
            log.times[opid].push_back(ms);
        else if (line.rfind("error ", 0) == 0)
            log.errors.push_back(line.substr(6));
        else
            log.other.push_back(line);
    }
    return log;
}

std::vector<int> ScenarioOpids(workload::ScenarioId scenario)
{
    std::vector<int> opids;
    for (const auto& op : workload::kOpids)
        if (op.scenario == scenario)
            opids.push_back(op.id);
    return opids;
}

}  // namespace wltest

void workload::PrintTo(ScenarioId scenario, std::ostream* os)
{
    *os << wltest::ScenarioName(scenario);
}
