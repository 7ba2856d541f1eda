#include "platform/UniqueFd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <utility>

using platform::UniqueFd;

namespace {

bool IsOpen(int fd)
{
    return fcntl(fd, F_GETFD) != -1;
}

}  // namespace

TEST(UniqueFd, ClosesExactlyOnceWhateverWayOwnershipEnds)
{
    int raw = -1;
    {
        UniqueFd fd(open("/dev/null", O_RDONLY | O_CLOEXEC));
        raw = fd.Get();
        ASSERT_TRUE(fd);
        UniqueFd moved(std::move(fd));
        EXPECT_FALSE(fd);  // the source gives it up
        EXPECT_EQ(moved.Get(), raw);
        UniqueFd assigned;
        assigned = std::move(moved);
        EXPECT_TRUE(IsOpen(raw));
    }
    EXPECT_FALSE(IsOpen(raw));  // closed when its last owner went

    UniqueFd first(open("/dev/null", O_RDONLY | O_CLOEXEC));
    const int old = first.Get();
    first.Reset(open("/dev/zero", O_RDONLY | O_CLOEXEC));
    EXPECT_FALSE(IsOpen(old));  // the new one was opened first, so old is not reused
    EXPECT_EQ(first.Close(), 0);
    EXPECT_FALSE(first);
    EXPECT_EQ(first.Close(), 0);  // nothing held: nothing closed a second time

    // A descriptor given up stays open for its new owner.
    UniqueFd given(open("/dev/null", O_RDONLY | O_CLOEXEC));
    const int kept = given.Release();
    { const UniqueFd gone(std::move(given)); }
    EXPECT_TRUE(IsOpen(kept));
    ::close(kept);
}
