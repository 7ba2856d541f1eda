/*
 * Converts a waitpid status into an ExitStatus and renders one as a workload-script code or a log
 * phrase.
 */
#include "platform/ExitStatus.h"

#include <csignal>
#include <cstring>
#include <sys/wait.h>

namespace platform {

ExitStatus ExitStatus::FromWaitStatus(int status)
{
    if (WIFEXITED(status))
        return Exited(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return Signaled(WTERMSIG(status));
    // Stopped or continued statuses are neither an exit nor a signal and become Unknown.
    return Unknown();
}

int32_t ExitStatus::WorkloadCode() const
{
    switch (kind_) {
    case Kind::Exited:
        return value_ == 255 ? -1 : value_;
    case Kind::Signaled:
        // SIGTERM (15) gives 0x4000000F; SIGKILL (9) falls through to -9.
        if (value_ == SIGTERM || value_ == SIGHUP)
            return 0x40000000 | value_;
        return -value_;
    case Kind::NotStarted:
    case Kind::Unknown:
        break;
    }
    return -1;
}

std::string ExitStatus::Describe() const
{
    switch (kind_) {
    case Kind::Exited:
        return "exited with code " + std::to_string(value_);
    case Kind::Signaled: {
        // sigdescr_np and strerrordesc_np return null for numbers they do not know, and only the
        // number is then printed.
        const char* name = sigdescr_np(value_);
        return "killed by signal " + std::to_string(value_)
            + (name ? std::string(" (") + name + ")" : std::string());
    }
    case Kind::NotStarted: {
        const char* name = strerrordesc_np(value_);
        return "not started: " + std::string(name ? name : "error " + std::to_string(value_));
    }
    case Kind::Unknown:
        break;
    }
    return "ended with an unknown status";
}

}  // namespace platform
