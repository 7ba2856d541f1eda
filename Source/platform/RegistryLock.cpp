/*
 * Takes an exclusive flock on a store folder's ".lock" file. The constructor creates the folder,
 * opens the file, locks it and records the reason in error_ whenever a step fails. The lock is
 * held exactly while fd_ holds a descriptor, which the destructor closes.
 */
#include "platform/RegistryLock.h"

#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

std::string ErrnoText(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

}  // namespace

RegistryLock::RegistryLock(const std::string& folder, bool wait)
{
    if (!AtomicFile::MakeFolders(folder, error_))
        return;
    const std::string path = folder + "/.lock";
    fd_.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    // flock also works on a descriptor opened read-only, so a lock file that cannot be opened for
    // writing can still be locked.
    if (!fd_)
        fd_.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd_) {
        error_ = ErrnoText("cannot open " + path);
        return;
    }
    int rc;
    // A signal interrupting the wait gives EINTR and the lock is requested again; with LOCK_NB a
    // busy lock fails at once.
    while ((rc = ::flock(fd_.Get(), wait ? LOCK_EX : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        error_ = ErrnoText("cannot lock " + path);
        // Closing makes Held() false, so the caller sees the failure through Held() and Error().
        fd_.Close();
    }
}

// Closing the descriptor (UniqueFd) releases the lock.
RegistryLock::~RegistryLock() = default;

}  // namespace platform
