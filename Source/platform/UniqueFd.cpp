#include "platform/UniqueFd.h"

#include <unistd.h>

namespace platform {

UniqueFd::~UniqueFd()
{
    Close();
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other)
        Reset(other.Release());
    return *this;
}

int UniqueFd::Release() noexcept
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqueFd::Reset(int fd) noexcept
{
    Close();
    fd_ = fd;
}

int UniqueFd::Close() noexcept
{
    if (fd_ < 0)
        return 0;
    // Linux releases the descriptor even when close reports an error: never close it twice.
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
}

}  // namespace platform
