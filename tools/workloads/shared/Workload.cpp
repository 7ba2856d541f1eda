/*
 * Drives one section of a workload program: Main picks prepare, run or verify from the single
 * argument, sets the scale and data folder from the environment, runs the given function and
 * flushes the folder's file system after prepare and run. Any exception becomes a reported script
 * error and exit status 1. The section's code sizes its work with Count, Side and Think, resets
 * its folder with Fresh, and reports operations with Timed or Record.
 */
#include "shared/Workload.h"

#include "shared/Files.h"
#include "shared/Opids.h"
#include "shared/Report.h"
#include "shared/TestSwitch.h"
#include "shared/WorkloadError.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace workload {

namespace {

// Marks a data folder as ours; Fresh() clears no folder without it.
constexpr const char* kMarker = ".sorvane-workload";

// Text with trailing characters such as "0.5x", a non-finite value, or one at or below zero falls
// back to 1; 50 is clamped to 10 and 0.0001 to 0.001.
double ReadScale()
{
    const std::string given = TestSwitch::Get("SV_WORKLOAD_SCALE");
    if (given.empty())
        return 1.0;
    const char* text = given.c_str();
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(value) || value <= 0) {
        std::fprintf(stderr, "SV_WORKLOAD_SCALE \"%s\" is not a positive number; using 1\n", text);
        return 1.0;
    }
    return std::clamp(value, 0.001, 10.0);
}

// SV_WORK_DIR wins over the install folder; with neither, the error is Broken rather than the
// section's number.
std::string DataRoot()
{
    const std::string work = TestSwitch::Get("SV_WORK_DIR");
    if (!work.empty())
        return work;
    const std::string install = Report::BenchmarkDir();
    if (install.empty())
        throw WorkloadError("neither SV_WORK_DIR nor BENCHMARK_DIR is set", error::Broken);
    return install + "/Work";
}

struct Section {
    const char* name;
    int32_t failure;  // the script-error number of a failure in it
    const Workload::Work& work;
};

// Prints to stderr, reports through the tool or log, and writes the result file; failures of those
// two are not checked here.
int Fail(const std::string& program, int32_t number, const std::string& message)
{
    const std::string text = program + ": " + message;
    std::fprintf(stderr, "%s (error %d)\n", text.c_str(), number);
    Report::Error(number, text);
    Report::ResultFile(number);
    return 1;
}

}  // namespace

int Workload::Main(int argc, char** argv, const char* folder, const Work& prepare, const Work& run,
                   const Work& verify)
{
    const std::string program = fs::path(argc > 0 ? argv[0] : "workload").filename().string();
    const Section sections[] = {{"prepare", error::Initialize, prepare}, {"run", error::Run, run},
                                {"verify", error::Run, verify}};
    const Section* section = nullptr;
    // Only exactly one argument naming a section selects it; anything else is a Broken usage
    // error.
    for (const Section& candidate : sections)
        if (argc == 2 && std::strcmp(argv[1], candidate.name) == 0)
            section = &candidate;
    if (!section) {
        std::fprintf(stderr, "usage: %s prepare|run|verify\n", program.c_str());
        return Fail(program, error::Broken, "no such section");
    }

    try {
        // Only one program removes the file, however many run at once: one failure in all.
        const std::string failOnce = TestSwitch::Get("SV_FAIL_ONCE");
        // Only the run section consumes the switch; prepare and verify leave the file in place.
        if (std::strcmp(section->name, "run") == 0 && !failOnce.empty() &&
            unlink(failOnce.c_str()) == 0)
            throw WorkloadError("a failure made on purpose for a test (SV_FAIL_ONCE)");
        Workload workload;
        workload.scale_ = ReadScale();
        workload.dir_ = DataRoot() + "/" + folder;
        section->work(workload);
        // What prepare and run wrote goes to disk now, between the timings: left to the
        // kernel's writeback, it would be written some thirty seconds later, in the middle
        // of the next run's operations.
        if (std::strcmp(section->name, "verify") != 0)
            Files::Flush(workload.dir_);
    } catch (const WorkloadError& e) {
        // A WorkloadError with number 0 takes the section's number, e.g. 3001 in prepare.
        return Fail(program, e.Number() ? e.Number() : section->failure, e.what());
    } catch (const std::bad_alloc&) {
        return Fail(program, section->failure, "out of memory");
    } catch (const std::exception& e) {
        return Fail(program, section->failure, e.what());
    }
    return 0;
}

int64_t Workload::Count(int64_t base, int64_t min) const
{
    // Base 1000 at scale 0.02 gives 20; base 10 gives 0.2, which rounds to 0 and is raised to min.
    return std::max<int64_t>(min, std::llround(static_cast<double>(base) * scale_));
}

int64_t Workload::Side(int64_t base, int64_t min) const
{
    // Base 1024 at scale 0.25 gives 512, a quarter of the area; at scale 4 the side stays 1024.
    return std::max<int64_t>(min, std::llround(static_cast<double>(base) * std::sqrt(std::min(scale_, 1.0))));
}

void Workload::Fresh() const
{
    std::error_code ec;
    // symlink_status does not follow a link, so a symbolic link at dir_ exists but is no directory
    // and is refused.
    if (fs::exists(fs::symlink_status(dir_, ec))) {
        if (!fs::is_directory(fs::symlink_status(dir_, ec)) || !fs::exists(Path(kMarker), ec))
            throw WorkloadError("refusing to clear " + dir_ + ": the workloads did not make it",
                                error::Initialize);
        // remove_all does not follow symbolic links below the folder.
        fs::remove_all(dir_, ec);
        if (ec)
            throw WorkloadError("cannot clear " + dir_ + ": " + ec.message(), error::Initialize);
    }
    Files::MakeDir(dir_);
    // This marker is what lets the next Fresh clear the folder.
    Files::Write(Path(kMarker), "Data made by the Sorvane 25 workloads; cleared by them.\n");
}

void Workload::Think(int32_t milliseconds) const
{
    // 500 ms at scale 0.02 sleeps 10 ms; scales above 1 keep the full time.
    const auto ms = std::llround(milliseconds * std::min(scale_, 1.0));
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Workload::Timed(int32_t opid, const std::function<void()>& work) const
{
    OpTimer timer;
    timer.Start();
    // If work throws, nothing is reported and the exception reaches Main.
    work();
    timer.Stop();
    Record(opid, timer);
}

void Workload::Record(int32_t opid, const OpTimer& timer) const
{
    int32_t number = 0;
    const std::string why = Report::Time(opid, timer.Milliseconds(), number);
    // number, set by Report::Time to Broken or Run, becomes the error's number instead of the
    // section's.
    if (!why.empty())
        throw WorkloadError(std::string("cannot report ") + (OpidName(opid) ? OpidName(opid) : "?") +
                                ": " + why,
                            number);
}

}  // namespace workload
