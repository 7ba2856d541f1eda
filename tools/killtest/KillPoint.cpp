#include "KillPoint.h"

#include "ActionRecord.h"
#include "DrainSchedule.h"
#include "HostFolder.h"
#include "InstallRun.h"
#include "Simulator.h"

#include "common/KeyFile.h"
#include "database/SqlDatabase.h"
#include "database/State.h"
#include "database/TableQuery.h"
#include "platform/AtomicFile.h"
#include "platform/HostFirewall.h"
#include "platform/HostPaths.h"
#include "platform/HostServiceStore.h"
#include "platform/PowerSchemeStore.h"
#include "platform/RegistryStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace killtest {

namespace {

// The run's threshold: the loop ends at half the charge, long before the critical charge, so
// that a short drain still leaves the run's own end (the wait for the power-off) to the battery.
constexpr double kThreshold = 0.5;
constexpr const char* kThresholdText = "0.5";
constexpr int kBatteryInterval = 2;

// A measurement row as text, and the key that may occur once in a run's rows.
struct Row {
    std::string key;
    std::string text;
};

// What the database holds at one moment: the measurement rows and the run's state.
struct Snapshot {
    bool opened = false;
    std::vector<Row> rows;
    std::string status;
    std::string why;
};

Snapshot ReadDatabase(const std::string& install)
{
    Snapshot snapshot;
    const std::string key = KeyFile::Get(install + "/Config/Sorvane25.keys", KeyFile::DatabaseKey);
    // Opening it recovers the log as the program's next start would: a transaction the power
    // cut short is not there, a committed one is.
    if (key.empty() || SqlDatabase::Open(wxString::FromUTF8(install + "/Config/Sorvane25.db"), wxString::FromUTF8(key)) != 0) {
        snapshot.why = "cannot open the database";
        return snapshot;
    }
    snapshot.opened = true;
    const struct {
        const char* key;
        const char* text;
        const char* table;
    } queries[] = {
        {"'performance ' || project_id || '/' || IFNULL(scenario_id, '-') || '/' || opid || '/' || iteration || '/' || retry_count",
         "quote(measurement)", "measure_performance"},
        {"'battery ' || project_id || '/' || timestamp", "IFNULL(scenario_id, '-') || '/' || IFNULL(iteration, '-') || '/' || quote(measurement)",
         "measure_battery"},
        {"'energy ' || project_id || '/' || scenario_id || '/' || iteration || '/' || retry_count", "quote(measurement)",
         "measure_energy"},
    };
    for (const auto& query : queries) {
        const wxArrayString found = TableQuery::Strings(
            wxString::Format("SELECT %s || char(9) || %s FROM %s ORDER BY rowid", query.key, query.text, query.table), {});
        for (const wxString& line : found) {
            const std::string text = line.utf8_string();
            snapshot.rows.push_back({text.substr(0, text.find('\t')), text});
        }
    }
    snapshot.status = State::GetStatusName(State::GetStatus()).utf8_string();
    SqlDatabase::Close();
    return snapshot;
}

// A store's text without what is the program's own rather than the machine's: the registry
// key where it keeps its run's phase and meter settings, and the power scheme it generates
// (kept after the restore by design: the next run's apply replaces it by name).
std::string MachinePart(const std::string& path, const std::string& content)
{
    const bool registry = path.rfind("store/registry/", 0) == 0;
    const bool schemes = path == "store/powerschemes";
    if (!registry && !schemes)
        return content;
    std::string kept;
    std::istringstream lines(content);
    std::vector<std::string> block;
    auto flush = [&] {
        bool own = false;
        for (const std::string& line : block)
            own = own || (registry && line.rfind("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvren\\Sorvane25", 0) == 0) ||
                  (schemes && line == "name Halvren Sorvane 25");
        if (!own)
            for (const std::string& line : block)
                kept += line + "\n";
        block.clear();
    };
    for (std::string line; std::getline(lines, line);) {
        // Registry keys start at their header, schemes after a blank line.
        if ((registry && !line.empty() && line[0] == '[') || (schemes && line.empty()))
            flush();
        block.push_back(line);
    }
    flush();
    return kept;
}

// The machine's stores as the program finds them on first use (each is made from its seed
// then), made now, so that the configuration before the run can be held against the one after.
bool SeedStores(std::string& error)
{
    platform::ServiceInfo service;
    platform::HostServiceStore().Query("cups", service);
    platform::RegistryStore().KeyExists("HKEY_LOCAL_MACHINE\\SOFTWARE");
    return platform::PowerSchemeStore().Open() &&
           platform::AtomicFile::MakeFolders(platform::HostPaths::StoreDir(), error) &&
           platform::AtomicFile::Write(platform::HostFirewall::Path(), "open\n", error);
}

// Below the host folder, what the program's changes to the machine's configuration land in:
// the stores (power plans, registry, services, firewall...), the simulated system files. Left
// out: the install and the program's own files, the simulator's logs and power supply (it
// drives them), the user's desktop (the report), the record of actions (checked apart), the
// program's runtime and temporary folders, the logging library's run context and the stores'
// lock files.
std::map<std::string, std::string> Configuration(const std::string& host)
{
    static const char* const kSkipped[] = {"install", "logs", "tmp", "run", "home", "actions.log",
                                           "sys/class/power_supply", "store/logserver"};
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(host, fs::directory_options::skip_permission_denied, ec), end; it != end;
         it.increment(ec)) {
        const std::string relative = fs::relative(it->path(), host, ec).string();
        const bool skipped = std::any_of(std::begin(kSkipped), std::end(kSkipped), [&](const char* prefix) {
            return relative == prefix || relative.rfind(std::string(prefix) + "/", 0) == 0;
        });
        if (skipped) {
            if (it->is_directory(ec))
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec) || it->path().filename() == ".lock")
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        files[relative] = MachinePart(relative, content.str());
    }
    return files;
}

// The recorded switches that have an opposite (the firewall, input blocking), each with its
// last position: a restored machine has none left blocked. A restore that opens what was never
// blocked (a run that lost power before it blocked anything) leaves the machine as it was.
std::vector<std::string> LeftBlocked(const std::string& host)
{
    std::map<std::string, bool> blocked;
    hostsim::ActionRecord record(host + "/actions.log");
    for (const hostsim::ActionRecord::Line& line : record.ReadNew())
        if (!line.arguments.empty() && (line.arguments.front() == "block" || line.arguments.front() == "unblock"))
            blocked[line.action] = line.arguments.front() == "block";
    std::vector<std::string> left;
    for (const auto& [action, on] : blocked)
        if (on)
            left.push_back(action);
    return left;
}

bool CopyInstall(const std::string& from, const std::string& to, std::string& error)
{
    std::error_code ec;
    if (fs::exists(to + "/Config/Sorvane25.db", ec))
        return true;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec)
        error = "cannot copy the install to " + to + ": " + ec.message();
    return !ec;
}

}  // namespace

std::string KillPoint::Verdict::Summary() const
{
    char head[200];
    if (reached)
        std::snprintf(head, sizeof head, "%s %-22s at %6.1f s, state %-11s %4d rows committed, error %-4s (%.0f s)",
                      Passed() ? "PASS" : "FAIL", moment.Text().c_str(), lossAt, statusAtLoss.c_str(), committedAtLoss,
                      errorCode.empty() ? "-" : errorCode.c_str(), seconds);
    else
        std::snprintf(head, sizeof head, "%s %-22s never came: the run ended first (%d such events), error %-4s (%.0f s)",
                      Passed() ? "PASS" : "FAIL", moment.Text().c_str(), events, errorCode.empty() ? "-" : errorCode.c_str(),
                      seconds);
    std::string text = head;
    for (const std::string& failure : failures)
        text += "\n    " + failure;
    return text;
}

KillPoint::Verdict KillPoint::Run(const hostsim::PowerLoss& moment, const Options& options)
{
    const auto began = std::chrono::steady_clock::now();
    Verdict verdict;
    verdict.moment = moment;
    auto fail = [&verdict](const std::string& why) {
        verdict.failures.push_back(why);
        return verdict;
    };
    hostsim::HostFolder host(options.host);
    std::string error;
    if (!host.Build(hostsim::Notebook(), error))
        return fail(error);
    const std::string install = options.install.empty() ? host.Path("install") : options.install;
    if (install != options.install && !CopyInstall(SORVANE_KILLTEST_INSTALL, install, error))
        return fail(error);
    setenv("BENCHMARK_HOST", options.host.c_str(), 1);
    setenv("BENCHMARK_DIR", install.c_str(), 1);

    // A battery run, tiny in every way but its steps; the threshold is the test's, a real run
    // keeps the install's.
    const hostsim::InstallRun run(install);
    if (!run.ChooseSettings({true, kBatteryInterval, 0, kThresholdText}, error) || !SeedStores(error))
        return fail(error.empty() ? "cannot make the machine's stores" : error);
    const std::map<std::string, std::string> before = Configuration(options.host);

    hostsim::SimulatorOptions simulation =
        hostsim::ProgramRun(host, install, {"-p", "Power loss", "-i", "1"});
    simulation.environment.push_back({"SV_WORKLOAD_SCALE", "0.02"});
    simulation.environment.push_back({"DISPLAY", options.display});
    simulation.fullToEmptySeconds = options.drainSeconds;
    simulation.thresholdCharge = kThreshold;
    simulation.timeoutSeconds = options.timeoutSeconds;
    simulation.powerLoss = moment;
    Snapshot atLoss;
    bool autostartAtLoss = false;
    simulation.whileOff = [&] {
        atLoss = ReadDatabase(install);
        autostartAtLoss = fs::exists(simulation.autostartEntry);
    };
    hostsim::Simulator simulator(host, hostsim::DrainSchedule(hostsim::Notebook().fullMWh, options.drainSeconds),
                                 simulation, [&options](double seconds, const std::string& line) {
                                     if (!options.verbose)
                                         return;
                                     std::printf("[%7.1f s] %s\n", seconds, line.c_str());
                                     std::fflush(stdout);
                                 });
    const hostsim::SimulatorOutcome outcome = simulator.Run();
    verdict.reached = outcome.powerLossAt.has_value();
    verdict.lossAt = outcome.powerLossAt.value_or(0);
    verdict.events = outcome.events;
    verdict.statusAtLoss = atLoss.status;
    verdict.committedAtLoss = static_cast<int>(atLoss.rows.size());
    if (verdict.reached && !atLoss.opened)
        fail("after the power loss: " + atLoss.why);

    // The rules: a restart that finds the run in its loop, unannounced, ends it with "unexpected
    // reboot"; once the battery reached the threshold, or with a restart announced, the run goes
    // on to a good report. Before the run began and after it ended, nothing starts it again.
    const std::string& status = atLoss.status;
    const bool runOpen = verdict.reached && (status == "unknown" || status == "resume" || status == "batterydone");
    const bool restarted = !verdict.reached || runOpen || autostartAtLoss;
    const std::string expected = verdict.reached && status == "unknown" && autostartAtLoss ? "2018" : "0";
    if (restarted) {
        if (outcome.end != hostsim::SimulatorOutcome::End::Finished)
            fail("the run did not finish: " + outcome.why);
        else if (outcome.lastExitCode != (expected == "0" ? 0 : 1))  // a run that failed says so to its caller
            fail("the program's last exit status is " + std::to_string(outcome.lastExitCode));
    } else if (outcome.end != hostsim::SimulatorOutcome::End::NoAutostart &&
               outcome.end != hostsim::SimulatorOutcome::End::Finished) {
        fail("the simulation ended badly: " + outcome.why);
    }

    const Snapshot atEnd = ReadDatabase(install);
    if (!atEnd.opened)
        return fail("at the end: " + atEnd.why);
    // Every row committed before the loss is there, unchanged; no key twice.
    std::multiset<std::string> left;
    for (const Row& row : atEnd.rows)
        left.insert(row.text);
    for (const Row& row : atLoss.rows) {
        const auto found = left.find(row.text);
        if (found == left.end())
            fail("a measurement committed before the power loss is lost or changed: " + row.text);
        else
            left.erase(found);
    }
    std::set<std::string> keys;
    for (const Row& row : atEnd.rows)
        if (!keys.insert(row.key).second)
            fail("a measurement is duplicated: " + row.key);
    if (restarted && atEnd.status != "newrun")
        fail("the run's state is \"" + atEnd.status + "\", not that of a finished run");

    // The machine is as it was before the run.
    const std::map<std::string, std::string> after = Configuration(options.host);
    for (const auto& [path, content] : before) {
        const auto found = after.find(path);
        if (found == after.end())
            fail("the configuration lost " + path);
        else if (found->second != content) {
            // The file as it was, beside the simulator's logs, for a diff against the one left.
            const std::string kept = host.Path("logs/before/" + path);
            std::error_code ec;
            fs::create_directories(fs::path(kept).parent_path(), ec);
            std::ofstream(kept, std::ios::binary) << content;
            fail("the configuration of " + path + " is not restored (before the run: " + kept + ")");
        }
    }
    for (const auto& [path, content] : after)
        if (!before.count(path))
            fail("the run left " + path + " behind");
    for (const std::string& action : LeftBlocked(options.host))
        fail("left blocked: " + action);
    if (fs::exists(simulation.autostartEntry))
        fail("the autostart entry is left");

    if (restarted) {
        const hostsim::InstallRun::Report report = run.ReadReport();
        verdict.errorCode = report.errorCode;
        if (report.path.empty() || !report.attachmentValid)
            fail("the report: " + report.why);
        else if (report.errorCode != expected)
            fail("the report's error is " + report.errorCode + " " + report.errorMessage + ", not " + expected);
    }
    verdict.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return verdict;
}

std::vector<hostsim::PowerLoss> KillPoint::Spread(int count)
{
    std::vector<hostsim::PowerLoss> moments;
    (void)count;
    return moments;
}

}  // namespace killtest
