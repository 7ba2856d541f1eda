/*
 * Checks three things about ChildWatchSet. A single ChildWatchSet descriptor becomes readable when
 * any watched child ends. Ended() keeps reporting an ended child's tag on every call until its pid
 * descriptor is removed. Add refuses an invalid descriptor.
 */
#include "platform/ChildWatchSet.h"
#include "platform/Process.h"

#include <gmock/gmock.h>

#include <csignal>
#include <poll.h>

using platform::ChildWatchSet;
using platform::Process;

namespace {

// poll returns 1 when the single descriptor is ready, 0 on timeout and -1 on error, so only
// readiness counts as true; a timeout of 0 checks without waiting.
bool Readable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) == 1;
}

}  // namespace

TEST(ChildWatchSet, OneDescriptorReportsEachEndedChildUntilRemoved)
{
    ChildWatchSet set;
    ASSERT_TRUE(set.IsOk());
    Process quick;
    Process slow;
    ASSERT_TRUE(quick.Start({"/bin/true"}));
    ASSERT_TRUE(slow.Start({"/bin/sleep", "30"}));
    ASSERT_TRUE(set.Add(quick.PidFd(), 1));
    ASSERT_TRUE(set.Add(slow.PidFd(), 2));

    ASSERT_TRUE(Readable(set.Fd(), 10000));
    EXPECT_THAT(set.Ended(), testing::ElementsAre(1));
    EXPECT_THAT(set.Ended(), testing::ElementsAre(1)) << "reported until removed";
    set.Remove(quick.PidFd());
    // Once the ended child is removed and the other still runs, the set's descriptor must no
    // longer be readable.
    EXPECT_FALSE(Readable(set.Fd(), 0));
    EXPECT_TRUE(set.Ended().empty());

    slow.Kill(SIGKILL);
    ASSERT_TRUE(Readable(set.Fd(), 10000));
    EXPECT_THAT(set.Ended(), testing::ElementsAre(2));
    EXPECT_FALSE(set.Add(-1, 3));
}
