#pragma once

#include <cstdint>
#include <string>

namespace platform {

/// How a child program ended: exited with a code, killed by a signal, or never started (with
/// the system's error number). Converts to true only for an exit with code 0.
class ExitStatus {
public:
    enum class Kind {
        NotStarted,  ///< the program could not be started; Error() says why
        Exited,      ///< the program ended itself; Code() is its exit code
        Signaled,    ///< a signal ended the program; Signal() names it
        Unknown,     ///< it ran, but its end was taken by someone else (no status left)
    };

    /// A status that says nothing has been started yet.
    ExitStatus() = default;

    static ExitStatus NotStarted(int error) { return ExitStatus(Kind::NotStarted, error); }
    static ExitStatus Exited(int code) { return ExitStatus(Kind::Exited, code); }
    static ExitStatus Signaled(int signal) { return ExitStatus(Kind::Signaled, signal); }
    static ExitStatus Unknown() { return ExitStatus(Kind::Unknown, 0); }

    /// The status that waitpid() reported for an ended child.
    static ExitStatus FromWaitStatus(int status);

    Kind GetKind() const { return kind_; }
    bool Started() const { return kind_ != Kind::NotStarted; }
    bool HasExited() const { return kind_ == Kind::Exited; }
    bool WasSignaled() const { return kind_ == Kind::Signaled; }

    /// The exit code, or -1 when the program did not exit by itself.
    int Code() const { return kind_ == Kind::Exited ? value_ : -1; }
    /// The signal that ended the program, or 0.
    int Signal() const { return kind_ == Kind::Signaled ? value_ : 0; }
    /// The error number of a failed start, or 0.
    int Error() const { return kind_ == Kind::NotStarted ? value_ : 0; }

    /// True for an exit with code 0.
    bool Success() const { return kind_ == Kind::Exited && value_ == 0; }
    explicit operator bool() const { return Success(); }

    /// The status in the convention of the workload scripts: 0 success; exit code 255 is -1;
    /// an end by SIGTERM or SIGHUP (what a shutdown sends) is 0x40000000 | signal; any other
    /// signal is minus the signal; codes 1 to 254 pass through; a program that never started or
    /// whose end was lost is -1 (the caller reports a failed start as its own error).
    int32_t WorkloadCode() const;

    /// A short English description for log lines, e.g. "exited with code 3".
    std::string Describe() const;

    bool operator==(const ExitStatus& other) const
    {
        return kind_ == other.kind_ && value_ == other.value_;
    }
    bool operator!=(const ExitStatus& other) const { return !(*this == other); }

private:
    ExitStatus(Kind kind, int value) : kind_(kind), value_(value) {}

    Kind kind_ = Kind::NotStarted;
    int value_ = 0;
};

}  // namespace platform
