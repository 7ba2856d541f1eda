#include "KillPoint.h"

#include "DrainSchedule.h"
#include "HostFolder.h"
#include "InstallRun.h"
#include "Simulator.h"

#include "common/KeyFile.h"
#include "database/Project.h"
#include "database/SqlDatabase.h"
#include "database/State.h"
#include "database/TableQuery.h"
#include "platform/AtomicFile.h"
#include "platform/HostFirewall.h"
#include "platform/HostPaths.h"
#include "platform/HostServiceStore.h"
#include "platform/PowerPlanEffect.h"
#include "platform/PowerSchemeStore.h"
#include "platform/RegistryStore.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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
    bool batteryDone = false;  ///< the run's charge had reached its threshold
    bool iterationDone = false;  ///< an iteration of the battery loop had come to its end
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
    snapshot.batteryDone = Project::IsBatteryDone(State::GetInt("project_id"));
    // A battery run's project counts its iterations from the end of the first; until then (and
    // once a run that failed with none is closed) the count is the run's unbounded one, or 0.
    // The last project is the run's, also once the finished run's state is reset.
    const int32_t iterations = TableQuery::Int("SELECT iterations FROM project ORDER BY id DESC LIMIT 1", {});
    snapshot.iterationDone = iterations > 0 && iterations < 2147483647;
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
// run's progress record (information for the terminal), the program's runtime and temporary
// folders, the logging library's run context and the stores' lock files.
std::map<std::string, std::string> Configuration(const std::string& host, std::vector<std::string>& litter)
{
    static const char* const kSkipped[] = {"install", "logs", "tmp", "run", "home", "actions.log",
                                           "progress.log", "sys/class/power_supply", "store/logserver"};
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
        // A store written whole beside itself and renamed leaves its temporary file when the
        // power goes mid-write (also its first write, before the store exists); the store itself
        // is intact. Litter, not configuration.
        const std::string name = it->path().filename().string();
        if (name.size() > 7 && platform::AtomicFile::IsTemporaryName(name, name.substr(0, name.size() - 7))) {
            litter.push_back(relative);
            continue;
        }
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        files[relative] = MachinePart(relative, content.str());
    }
    return files;
}

// The recorded switches that a restored machine has none of left on: the firewall's block,
// which stays until it is lifted, by whichever start of the program (a restore that lifts what
// was never set, after a loss before the block, leaves the machine as it was), and the input
// block, which ends with the process that set it, as the system's own does (so only the last
// start's count).
std::vector<std::string> LeftBlocked(const hostsim::SimulatorOutcome& outcome)
{
    std::map<std::string, bool> blocked;
    const size_t lastStart = outcome.startedAt.empty() ? 0 : outcome.startedAt.back();
    for (size_t i = 0; i < outcome.actions.size(); ++i) {
        const std::string& words = outcome.actions[i];
        const size_t blank = words.find(' ');
        const std::string action = words.substr(0, blank);
        const std::string what = blank == std::string::npos ? "" : words.substr(blank + 1);
        if (what != "block" && what != "unblock")
            continue;
        if (action == "input" && i < lastStart)
            continue;
        blocked[action] = what == "block";
    }
    std::vector<std::string> left;
    for (const auto& [action, on] : blocked)
        if (on)
            left.push_back(action);
    return left;
}

// What the run held in place when the power went, by its own requests up to then: its network
// block and the devices it took off their networks (whatever an earlier restart did to them),
// and its power plan's effect (its record).
struct Held {
    bool blocked = false;
    std::vector<std::string> disconnected;
    bool plan = false;

    static Held Now(const std::string& record)
    {
        Held held;
        held.plan = platform::PowerPlanEffect::Recorded();
        std::ifstream in(record);
        for (std::string line; std::getline(in, line) && !in.eof();) {
            std::vector<std::string> words;
            std::istringstream fields(line);
            for (std::string field; std::getline(fields, field, '\t');)
                words.push_back(field);
            if (words.size() == 3 && words[1] == "firewall")
                held.blocked = words[2] == "block";
            if (words.size() == 4 && words[1] == "network") {
                held.disconnected.erase(std::remove(held.disconnected.begin(), held.disconnected.end(), words[2]),
                                        held.disconnected.end());
                if (words[3] == "off")
                    held.disconnected.push_back(words[2]);
            }
        }
        return held;
    }
};

// What the first start after the power loss did not put back, before the run's next step, of
// what the machine held when the power went: the network block (first of all), the devices
// taken off their networks, the display settings of the run's plan.
std::vector<std::string> NotPutBack(const hostsim::SimulatorOutcome& outcome, const Held& held)
{
    std::vector<std::string> missing;
    // The start the simulator began after the loss, not the first with as many actions recorded
    // before it as there were at the loss: a start the loss killed before it recorded anything
    // has as many, and put nothing back.
    if (!outcome.startAfterLoss) {
        if (held.blocked || !held.disconnected.empty() || held.plan)
            missing.push_back("no start after the power loss put the machine's run settings back");
        return missing;
    }
    const std::vector<std::string> putBack = hostsim::PutBackAtStart(outcome, *outcome.startAfterLoss);
    std::string seen;
    for (const std::string& action : putBack)
        seen += (seen.empty() ? "" : ", ") + action;
    seen = " after the power loss (put back first: " + (seen.empty() ? std::string("nothing") : seen) + ")";
    if (held.blocked && (putBack.empty() || putBack.front() != "firewall block"))
        missing.push_back("the network block was not put back first" + seen);
    for (const std::string& name : held.disconnected)
        if (std::find(putBack.begin(), putBack.end(), "network " + name + " off") == putBack.end())
            missing.push_back("the adapter " + name + " was not taken off its network again" + seen);
    if (held.plan && std::none_of(putBack.begin(), putBack.end(),
                                  [](const std::string& action) { return action.rfind("dpms ", 0) == 0; }))
        missing.push_back("the display settings of the run's plan were not put back" + seen);
    return missing;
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
        std::snprintf(head, sizeof head,
                      "%s %-22s never came: the run ended first (%d such events), error %-4s (%.0f s)",
                      Passed() ? "PASS" : "FAIL", moment.Text().c_str(), events,
                      errorCode.empty() ? "-" : errorCode.c_str(), seconds);
    std::string text = head;
    for (const std::string& failure : failures)
        text += "\n    " + failure;
    for (const std::string& file : litter)
        text += "\n    note: a store's temporary file is left: " + file;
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
    const std::string source = options.source.empty() ? SORVANE_KILLTEST_INSTALL : options.source;
    if (options.install.empty() && !hostsim::InstallRun::Copy(source, install, error))
        return fail(error);
    setenv("BENCHMARK_HOST", options.host.c_str(), 1);
    setenv("BENCHMARK_DIR", install.c_str(), 1);

    // A battery run, tiny in every way but its steps; the threshold is the test's, a real run
    // keeps the install's.
    const hostsim::InstallRun run(install);
    if (!run.ChooseSettings({true, kBatteryInterval, 0, kThresholdText}, error) || !SeedStores(error))
        return fail(error.empty() ? "cannot make the machine's stores" : error);
    std::vector<std::string> none;  // a new machine has no litter
    const std::map<std::string, std::string> before = Configuration(options.host, none);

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
    Held heldAtLoss;
    simulation.whileOff = [&] {
        atLoss = ReadDatabase(install);
        autostartAtLoss = fs::exists(simulation.autostartEntry);
        heldAtLoss = Held::Now(host.Path("actions.log"));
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

    const Snapshot atEnd = ReadDatabase(install);
    if (!atEnd.opened)
        return fail("at the end: " + atEnd.why);

    // The rules: a restart nobody announced before the battery reached the run's threshold ends
    // the run with "unexpected reboot"; once it reached it, or with a restart announced, the
    // run goes on to its report. That report has scores, and no error, when an iteration of the
    // battery loop had ended before the battery was spent; without one there is nothing to
    // score (2020). A loss after the threshold decides that by what was committed then: the
    // loop does not run again. Before the run began and after it ended, nothing starts it again.
    const std::string& status = atLoss.status;
    const bool runOpen = verdict.reached && (status == "unknown" || status == "resume" || status == "batterydone");
    const bool restarted = !verdict.reached || runOpen || autostartAtLoss;
    const bool spentAtLoss = verdict.reached && (atLoss.batteryDone || status == "batterydone");
    const bool scored = spentAtLoss ? atLoss.iterationDone : atEnd.iterationDone;
    const std::string expected =
        verdict.reached && status == "unknown" && !atLoss.batteryDone && autostartAtLoss ? "2018"
        : scored                                                                         ? "0"
                                                                                         : "2020";
    if (restarted) {
        if (outcome.end != hostsim::SimulatorOutcome::End::Finished)
            fail("the run did not finish: " + outcome.why);
        else if (outcome.lastExitCode != (expected == "0" ? 0 : 1))  // a run that failed says so to its caller
            fail("the program's last exit status is " + std::to_string(outcome.lastExitCode));
    } else if (outcome.end != hostsim::SimulatorOutcome::End::NoAutostart &&
               outcome.end != hostsim::SimulatorOutcome::End::Finished) {
        fail("the simulation ended badly: " + outcome.why);
    }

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
    // The run that goes on after the loss first puts back what the restart took from it.
    if (verdict.reached && restarted)
        for (const std::string& missing : NotPutBack(outcome, heldAtLoss))
            fail(missing);

    // The machine is as it was before the run.
    const std::map<std::string, std::string> after = Configuration(options.host, verdict.litter);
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
    // The start after the loss clears the temporary files of writes the loss cut short; only a
    // loss that nothing followed may leave one.
    if (restarted)
        for (const std::string& file : verdict.litter)
            fail("a store's temporary file is left after the program started again: " + file);
    for (const std::string& action : LeftBlocked(outcome))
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
        // The person finds one report of the run, not beside it a half-written one (a failed
        // run's error dump has a folder of its own there).
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(host.Desktop() + "/Results", ec))
            if (entry.path().extension() == ".pdf" && entry.path().string() != report.path)
                fail("the desktop holds another report: " + entry.path().string());
    }
    verdict.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return verdict;
}

std::vector<hostsim::PowerLoss> KillPoint::Spread(int count)
{
    // The short phases, by their events: the configuration's save (the firewall's block), the
    // reboot, the unplug, the power-off at the end of the charge, the configuration's restore
    // (the firewall's unblock) and the report, with delays that reach into each; then the
    // starts after the reboot and the power-off, killed before they record anything.
    static const char* const kShort[] = {
        "action:firewall:1",       "report:1",           "action:firewall:2",       "action:reboot:1",
        "action:unplug-request:1", "action:poweroff:1",  "report:1+0.1",            "action:firewall:2+0.02",
        "action:firewall:1+0.01",  "report:1+0.3",       "action:unplug-request:1+0.5", "action:firewall:2+0.1",
        "report:1+0.05",           "action:poweroff:1+0.05", "report:1+0.2",        "action:firewall:2+0.2",
        "report:1+0.5",            "action:firewall:2+0.05", "report:1+0.15",       "action:unplug-request:1+2",
        "wal:1",                   "wal:40",             "start:2",                 "start:3",
    };
    // The rest over the whole run of a one-minute drain (135 s and more), in turn: times, the
    // first write to the database's log after a time (how many writes the kernel reports
    // depends on the load), and input blocks and unblocks around the workloads' steps (a busy
    // machine gets through fewer steps before the threshold: some 50 at least, 220 when idle).
    const int fixed = std::min<int>(count, std::max(1, std::min<int>(std::size(kShort), count * 3 / 10)));
    const int rest = count - fixed;
    const int times = (rest + 2) / 3;
    const int writes = (rest + 1) / 3;
    const int inputs = rest / 3;
    auto at = [](int i, int n, double low, double high) { return low + (high - low) * (i + 0.5) / n; };
    std::vector<hostsim::PowerLoss> moments;
    for (int i = 0; i < fixed; ++i)
        moments.push_back(*hostsim::PowerLoss::Parse(kShort[i]));
    for (int i = 0; i < std::max({times, writes, inputs}); ++i) {
        hostsim::PowerLoss moment;
        if (i < times) {
            moment.anchor = hostsim::PowerLoss::Anchor::Time;
            moment.seconds = std::round(at(i, times, 2, 130) * 10) / 10;
            moments.push_back(moment);
        }
        if (i < writes) {
            moment = {};
            moment.anchor = hostsim::PowerLoss::Anchor::WalAfter;
            moment.seconds = std::round(at(i, writes, 3, 131) * 10) / 10;
            moments.push_back(moment);
        }
        if (i < inputs) {
            moment = {};
            moment.anchor = hostsim::PowerLoss::Anchor::Action;
            moment.action = "input";
            moment.count = static_cast<int>(at(i, inputs, 1, 50));
            moments.push_back(moment);
        }
    }
    return moments;
}

}  // namespace killtest
