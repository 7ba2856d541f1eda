#pragma once

#include "platform/UniqueFd.h"

#include <string>

namespace platform {

/// The exclusive lock of a registry store folder (flock on its ".lock" file), held for the
/// object's lifetime: every writer of the store's files holds it.
class RegistryLock {
public:
    /// Creates the folder when missing and takes its lock: waits for it, or, when wait is
    /// false, gives up at once when another holds it.
    explicit RegistryLock(const std::string& folder, bool wait = true);
    ~RegistryLock();
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;

    bool Held() const { return static_cast<bool>(fd_); }

    /// Why the lock is not held.
    const std::string& Error() const { return error_; }

private:
    UniqueFd fd_;
    std::string error_;
};

}  // namespace platform
