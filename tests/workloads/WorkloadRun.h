#pragma once

// Runs the workload scripts of the test's private install copy, tiny, with the timings written
// to a log file instead of the database, and reads what they reported.

#include "platform/Process.h"
#include "shared/Opids.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace wltest {

using Environment = std::vector<std::pair<std::string, std::string>>;

/// The folder of a scenario's scripts in the install copy.
std::string ScriptsDir(const std::string& scenario);

/// The scenario's name as its Scripts/ folder is called.
std::string ScenarioName(workload::ScenarioId scenario);

/// Does what a run does before a scenario's sections: decrypts each workload file that the
/// install copy's database lists for the scenario, keeping the encrypted form as "<file>.enc".
::testing::AssertionResult DecryptScenario(const std::string& scenario);

/// Runs Scripts/<scenario>/<section>.sh at the tiny size, with extra variables.
platform::ProcessResult RunSection(const std::string& scenario, const std::string& section,
                                   const Environment& environment);

/// Runs a script (any path) with arguments and extra variables.
platform::ProcessResult RunScript(const std::vector<std::string>& argv, const Environment& environment);

/// A readable account of a run for failure messages.
std::string Describe(const platform::ProcessResult& result);

/// What a measurement log holds.
struct MeasureLog {
    std::map<int, std::vector<long>> times;  // opid -> the durations reported, in order
    std::vector<std::string> errors;         // the "error ..." lines, without "error "
    std::vector<std::string> other;          // lines of neither form
};

MeasureLog ReadMeasureLog(const std::string& path);

/// The opids of a scenario in the program's table.
std::vector<int> ScenarioOpids(workload::ScenarioId scenario);

}  // namespace wltest

namespace workload {
/// Test names and messages show a scenario by its name.
void PrintTo(ScenarioId scenario, std::ostream* os);
}  // namespace workload
