#pragma once

#include "platform/UniqueFd.h"

#include <cstdint>
#include <vector>

namespace platform {

/// Any number of child process handles (Process::PidFd()) behind one descriptor that becomes
/// readable when one of them has ended, so that an event loop watches a single descriptor for
/// all of a component's children and never has to add or remove its own sources while it
/// dispatches. Each handle is added with a key of the caller's (a process id, say); Ended()
/// names the keys of the children that have ended. A handle stays reported until it is
/// removed, so callers remove it once they have reaped its child.
class ChildWatchSet {
public:
    ChildWatchSet();
    ~ChildWatchSet();
    ChildWatchSet(const ChildWatchSet&) = delete;
    ChildWatchSet& operator=(const ChildWatchSet&) = delete;

    /// True when the set could be made.
    bool IsOk() const { return static_cast<bool>(fd_); }

    /// The descriptor to watch for input; -1 when the set could not be made.
    int Fd() const { return fd_.Get(); }

    /// Starts watching a child's handle under key; false when it cannot be watched.
    bool Add(int pidFd, int64_t key);

    /// Stops watching a handle (before it is closed).
    void Remove(int pidFd);

    /// The keys of the watched children that have ended, without waiting.
    std::vector<int64_t> Ended() const;

private:
    UniqueFd fd_;
};

}  // namespace platform
