#include "platform/HostRunProgress.h"

#include "platform/AtomicFile.h"
#include "platform/HostMachineActions.h"
#include "platform/HostPaths.h"
#include "platform/UniqueFd.h"

#include <fcntl.h>

namespace platform {

namespace {

void Append(const std::string& line)
{
    UniqueFd fd(open(HostRunProgress::Path().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (fd)
        AtomicFile::WriteAll(fd.Get(), line.data(), line.size());
}

}  // namespace

bool HostRunProgress::Enabled()
{
    return HostPaths::IsSimulated();
}

std::string HostRunProgress::Path()
{
    return HostPaths::Source("progress.log");
}

void HostRunProgress::Step(const std::string& scenario, int32_t iteration, const std::string& section, int32_t step,
                           int32_t steps, const std::string& script)
{
    if (Enabled())
        Append(HostMachineActions::RecordLine("step", {scenario, std::to_string(iteration), section,
                                                        std::to_string(step), std::to_string(steps), script}));
}

void HostRunProgress::Countdown(int32_t seconds, const std::string& window)
{
    if (Enabled())
        Append(HostMachineActions::RecordLine("countdown", {std::to_string(seconds), window}));
}

}  // namespace platform
