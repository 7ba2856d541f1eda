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
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0)
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = ErrnoText("cannot open " + path);
        return;
    }
    int rc;
    while ((rc = ::flock(fd_, wait ? LOCK_EX : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        error_ = ErrnoText("cannot lock " + path);
        ::close(fd_);
        fd_ = -1;
    }
}

RegistryLock::~RegistryLock()
{
    if (fd_ >= 0)
        ::close(fd_);  // closing releases the lock
}

}  // namespace platform
