#pragma once

#include "platform/FifoWatch.h"
#include "platform/UniqueFd.h"

#include <functional>
#include <string>

namespace platform {

/// One running copy of the program per user (per simulated machine in a host folder).
///
/// The first start takes an exclusive lock on "<runtime folder>/<name>.lock" (UserFolders::
/// Runtime) and watches the FIFO "<runtime folder>/<name>.raise" from the GLib main context of
/// its thread; a later start finds the lock taken, writes one line into the FIFO and ends. The
/// first copy hears the line as a request to bring its window forward. The kernel releases the
/// lock when the holder ends in any way, so a crashed copy never blocks the next start.
class InstanceLock {
public:
    enum class Result {
        Acquired,   // this process is the only copy
        HeldElsewhere,  // another copy holds the lock
        Failed,     // the lock file cannot be made (logged); the caller decides
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    /// Takes the lock of name (a plain file name) in the runtime folder.
    Result Acquire(const std::string& name);

    /// Calls onRaise for every request of a later start, from the event loop; false (logged)
    /// when the FIFO cannot be watched. Only after Acquire answered Acquired.
    bool Watch(std::function<void()> onRaise);

    /// Releases the lock and stops watching (also done by the destructor).
    void Release();

    /// Asks the copy that holds the lock of name to bring its window forward; false when none
    /// listens.
    static bool AskToRaise(const std::string& name);

    /// The lock file and the FIFO of name.
    static std::string LockPath(const std::string& name);
    static std::string FifoPath(const std::string& name);

private:
    std::string name_;
    UniqueFd lock_;
    FifoWatch fifo_;
};

}  // namespace platform
