#include "platform/ChildWatchSet.h"

#include <cerrno>
#include <sys/epoll.h>
#include <unistd.h>

namespace platform {

ChildWatchSet::ChildWatchSet() : fd_(epoll_create1(EPOLL_CLOEXEC)) {}

ChildWatchSet::~ChildWatchSet() = default;

bool ChildWatchSet::Add(int pidFd, int64_t key)
{
    if (!fd_ || pidFd < 0)
        return false;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = static_cast<uint64_t>(key);
    return epoll_ctl(fd_.Get(), EPOLL_CTL_ADD, pidFd, &event) == 0;
}

void ChildWatchSet::Remove(int pidFd)
{
    if (fd_ && pidFd >= 0)
        epoll_ctl(fd_.Get(), EPOLL_CTL_DEL, pidFd, nullptr);
}

std::vector<int64_t> ChildWatchSet::Ended() const
{
    std::vector<int64_t> keys;
    if (!fd_)
        return keys;
    // Should more children have ended than one call reports, the descriptor stays readable and
    // the event loop comes back for the rest once these are removed.
    epoll_event events[64];
    int n;
    do {
        n = epoll_wait(fd_.Get(), events, 64, 0);
    } while (n < 0 && errno == EINTR);
    for (int i = 0; i < n; ++i)
        keys.push_back(static_cast<int64_t>(events[i].data.u64));
    return keys;
}

}  // namespace platform
