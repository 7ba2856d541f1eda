/*
 * Exercises the single-instance lock. One InstanceLock holds a name and a second sees it
 * HeldElsewhere. After Watch, a later start's AskToRaise reaches the holder's callback through the
 * GLib main loop. Release frees the name and ends the raise requests, and malformed names fail.
 */
#include "platform/InstanceLock.h"

#include "platform/HostPaths.h"
#include "platform/UserFolders.h"
#include "support/TestSupport.h"

#include <glib.h>
#include <gtest/gtest.h>

using platform::InstanceLock;

TEST(InstanceLock, OneHolderPerNameAndALaterStartAsksItToComeForward)
{
    EXPECT_EQ(platform::UserFolders::Runtime(), platform::HostPaths::Source("run"));

    InstanceLock first;
    ASSERT_EQ(first.Acquire("sorvane25"), InstanceLock::Result::Acquired);
    EXPECT_FALSE(InstanceLock::AskToRaise("sorvane25")) << "nobody listens before Watch";
    int requests = 0;
    ASSERT_TRUE(first.Watch([&] { ++requests; }));

    InstanceLock second;  // its own open file, as another process has
    EXPECT_EQ(second.Acquire("sorvane25"), InstanceLock::Result::HeldElsewhere);
    EXPECT_EQ(second.Acquire("other"), InstanceLock::Result::Acquired);
    ASSERT_TRUE(InstanceLock::AskToRaise("sorvane25"));
    ASSERT_TRUE(InstanceLock::AskToRaise("sorvane25"));
    EXPECT_EQ(requests, 0) << "requests arrive from the main loop";
    // This drains every pending GLib event without blocking. Two asks were sent, yet only one or
    // more callbacks are required.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_GE(requests, 1);

    first.Release();
    EXPECT_FALSE(InstanceLock::AskToRaise("sorvane25"));
    EXPECT_EQ(second.Acquire("sorvane25"), InstanceLock::Result::Acquired);

    // Empty names, dot names and any name with a slash fail outright.
    for (const char* bad : {"", ".", "..", "../escape", "a/b"})
        EXPECT_EQ(InstanceLock().Acquire(bad), InstanceLock::Result::Failed) << bad;
}
