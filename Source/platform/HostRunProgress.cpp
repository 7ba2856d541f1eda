/*
 * Appends progress lines for a simulated run to progress.log in the host folder, in the action
 * record's timestamped, tab-separated, escaped line format. Each public call builds one line and
 * hands it to Append, which does nothing when Target reports no file, so on a real machine every
 * call is a no-op.
 */
#include "platform/HostRunProgress.h"

#include "platform/AtomicFile.h"
#include "platform/HostMachineActions.h"
#include "platform/HostPaths.h"
#include "platform/UniqueFd.h"

#include <fcntl.h>

namespace platform {

namespace {

// Every line goes through here, so that Target() alone decides whether and where one is written.
void Append(const std::string& line)
{
    const std::optional<std::string> target = HostRunProgress::Target();
    if (!target)
        return;
    // The file is opened anew for each line with O_APPEND, so every write lands at the current
    // end. The write's result is ignored and nothing is synced.
    UniqueFd fd(open(target->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (fd)
        AtomicFile::WriteAll(fd.Get(), line.data(), line.size());
}

}  // namespace

bool HostRunProgress::Enabled()
{
    return HostPaths::IsSimulated();
}

// Target follows HostPaths, which reads BENCHMARK_HOST on every call, so changing the variable
// redirects or stops the lines.
std::optional<std::string> HostRunProgress::Target()
{
    if (!Enabled())
        return std::nullopt;
    return HostPaths::Source("progress.log");
}

void HostRunProgress::Step(const std::string& scenario, int32_t iteration, const std::string& section, int32_t step,
                           int32_t steps, const std::string& script)
{
    // For example, Step("boot", 1, "setup", 2, 5, "a.sh") appends
    // "<time>\tstep\tboot\t1\tsetup\t2\t5\ta.sh\n".
    Append(HostMachineActions::RecordLine("step", {scenario, std::to_string(iteration), section, std::to_string(step),
                                                    std::to_string(steps), script}));
}

void HostRunProgress::Countdown(int32_t seconds, const std::string& window, const std::string& message,
                                const std::string& action)
{
    Append(HostMachineActions::RecordLine("countdown", {std::to_string(seconds), window, message, action}));
}

void HostRunProgress::Waits(const std::string& window, const std::string& message)
{
    Append(HostMachineActions::RecordLine("waits", {window, message}));
}

void HostRunProgress::Notice(const std::string& text)
{
    Append(HostMachineActions::RecordLine("notice", {text}));
}

}  // namespace platform
