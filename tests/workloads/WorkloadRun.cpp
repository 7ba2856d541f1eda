/*
 * Helpers for the workload tests that run an install copy's scenario scripts as child processes
 * and read back what they report. DecryptScenario opens the install's database, decrypts each file
 * it lists for the scenario and closes the database again. RunSection adds the tiny scale and
 * hands off to RunScript, which adds the leak-checker suppressions and runs the script with a time
 * limit. ReadMeasureLog sorts the log's lines into timings, errors and the rest.
 */
#include "WorkloadRun.h"

#include "common/Digest.h"
#include "common/KeyFile.h"
#include "common/SystemUtils.h"
#include "database/Scenario.h"
#include "database/SqlDatabase.h"
#include "support/TestSupport.h"

#include <chrono>
#include <filesystem>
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
    // Reached only for a value outside the three enumerators, since the switch returns for each of
    // them.
    return "?";
}

::testing::AssertionResult DecryptScenario(const std::string& scenario)
{
    // An unknown name leaves id at 0, and it is passed on to the lookups as 0.
    int32_t id = 0;
    for (auto each : {workload::ScenarioId::Productivity, workload::ScenarioId::Creativity, workload::ScenarioId::Responsiveness})
        if (ScenarioName(each) == scenario)
            id = static_cast<int32_t>(each);
    if (SqlDatabase::Open(wxString::FromUTF8(testsupport::InstallDir() + "/Config/Sorvane25.db"),
                          wxString::FromUTF8(KeyFile::Get(KeyFile::DatabaseKey))) != 0)
        return ::testing::AssertionFailure() << "the install's database does not open";
    auto result = ::testing::AssertionSuccess();
    int32_t files = 0;
    // files counts the rows listed for the scenario, so a scenario with none fails below instead
    // of passing without decrypting anything.
    for (int32_t row = Scenario::GetFirstEncryptId(id); row > 0; row = Scenario::GetNextEncryptId(row, id), ++files) {
        const std::string plain = ExpandEnvVars(Scenario::GetEncryptPath(row)).utf8_string();
        const std::string encrypted = plain + ".enc";
        std::error_code ec;
        // The .enc copy is made only when it is missing, so a second call decrypts again from the
        // kept encrypted form and not from a file that is already plain.
        if (!std::filesystem::exists(encrypted))
            std::filesystem::copy_file(plain, encrypted, ec);
        if (ec || !DecryptDataFile(wxFileName(wxString::FromUTF8(encrypted)), wxFileName(wxString::FromUTF8(plain)))) {
            result = ::testing::AssertionFailure() << "cannot decrypt " << plain;
            break;
        }
    }
    // Closed on the success path and after a break alike, before either result is returned.
    SqlDatabase::Close();
    if (result && files == 0)
        return ::testing::AssertionFailure() << "no encrypted file is listed for " << scenario;
    return result;
}

platform::ProcessResult RunScript(const std::vector<std::string>& argv, const Environment& environment)
{
    platform::ProcessOptions options;
    // The suppressions come first and the caller's pairs are appended after them.
    options.environment = {{"LSAN_OPTIONS", "suppressions=" SORVANE_LSAN_SUPPRESSIONS}};
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    // The script and the processes it starts run in a process group of their own.
    options.newProcessGroup = true;
    return platform::Process::Run(argv, options, std::chrono::minutes(5));
}

platform::ProcessResult RunSection(const std::string& scenario, const std::string& section,
                                   const Environment& environment)
{
    // The tiny scale comes first, with the caller's pairs after it.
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
        // "time 101 5" adds 5 to times[101]; "time 101 5 x" has a trailing word, so it lands in
        // other; "error 3000 broken" stores "3000 broken".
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
    // The opids keep the order of the program's table.
    for (const auto& op : workload::kOpids)
        if (op.scenario == scenario)
            opids.push_back(op.id);
    return opids;
}

}  // namespace wltest

// The hook that gtest finds by argument-dependent lookup, so test names and messages show a
// scenario by its name and not by its number.
void workload::PrintTo(ScenarioId scenario, std::ostream* os)
{
    *os << wltest::ScenarioName(scenario);
}
