#include "platform/HostSleepNotifier.h"

#include "support/TestSupport.h"

#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using platform::HostSleepNotifier;
using platform::SleepNotice;
using testing::ElementsAre;

namespace {

/// Runs the GLib main loop until quit, or fails after five seconds.
void RunLoop(GMainLoop* loop)
{
    const guint timeout = g_timeout_add_seconds(
        5,
        [](gpointer data) -> gboolean {
            ADD_FAILURE() << "no notice arrived";
            g_main_loop_quit(static_cast<GMainLoop*>(data));
            return G_SOURCE_REMOVE;
        },
        loop);
    g_main_loop_run(loop);
    g_source_remove(timeout);
}

class SleepNotifierTest : public testing::Test {
protected:
    void SetUp() override { loop_ = g_main_loop_new(nullptr, FALSE); }
    void TearDown() override { g_main_loop_unref(loop_); }

    /// Starts the notifier with a handler that collects notices and quits after count of them.
    void Start(HostSleepNotifier& notifier, size_t count)
    {
        ASSERT_TRUE(notifier.Start([this, count](SleepNotice notice) {
            notices_.push_back(notice);
            if (notices_.size() == count)
                g_main_loop_quit(loop_);
        }));
    }

    GMainLoop* loop_ = nullptr;
    std::vector<SleepNotice> notices_;
};

}  // namespace

TEST_F(SleepNotifierTest, TriggeredNoticesArriveThroughTheMainLoop)
{
    HostSleepNotifier notifier;
    Start(notifier, 2);
    ASSERT_TRUE(HostSleepNotifier::Trigger(SleepNotice::Suspending));
    ASSERT_TRUE(HostSleepNotifier::Trigger(SleepNotice::Resumed));
    EXPECT_TRUE(notices_.empty()) << "notices come from the loop, not from the trigger";
    RunLoop(loop_);
    EXPECT_THAT(notices_, ElementsAre(SleepNotice::Suspending, SleepNotice::Resumed));
}

TEST_F(SleepNotifierTest, SplitWritesAndUnknownLines)
{
    testsupport::LogCapture log;
    HostSleepNotifier notifier;
    Start(notifier, 2);
    const int fd = open(HostSleepNotifier::FifoPath().c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "sus", 3), 3);
    g_main_context_iteration(nullptr, FALSE);  // the half line alone delivers nothing
    EXPECT_TRUE(notices_.empty());
    ASSERT_EQ(write(fd, "pend\nhibernate\nresume\n", 22), 22);
    close(fd);  // a writer going away must not end the watch
    RunLoop(loop_);
    EXPECT_THAT(notices_, ElementsAre(SleepNotice::Suspending, SleepNotice::Resumed));
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "ignoring the notice 'hibernate'"));

    notices_.clear();
    Start(notifier, 1);  // a restarted notifier watches the same FIFO again
    ASSERT_TRUE(HostSleepNotifier::Trigger(SleepNotice::Suspending));
    RunLoop(loop_);
    EXPECT_THAT(notices_, ElementsAre(SleepNotice::Suspending));
}

TEST_F(SleepNotifierTest, NoListenerNoNoticeAndStopFromTheHandler)
{
    EXPECT_FALSE(HostSleepNotifier::Trigger(SleepNotice::Suspending));  // nobody has made the FIFO

    HostSleepNotifier notifier;
    ASSERT_TRUE(notifier.Start([&](SleepNotice notice) {
        notices_.push_back(notice);
        notifier.Stop();
        g_main_loop_quit(loop_);
    }));
    ASSERT_TRUE(HostSleepNotifier::Trigger(SleepNotice::Suspending));
    ASSERT_TRUE(HostSleepNotifier::Trigger(SleepNotice::Resumed));
    RunLoop(loop_);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_THAT(notices_, ElementsAre(SleepNotice::Suspending));
    EXPECT_FALSE(HostSleepNotifier::Trigger(SleepNotice::Resumed));  // nobody listens any more
}

TEST_F(SleepNotifierTest, EveryListenerOfTheProcessHearsEachNotice)
{
    // The harness and the application both listen; in a host folder two FIFO readers would
    // share the notices out between them instead.
    const auto harness = platform::SleepNotifier::Create();
    const auto application = platform::SleepNotifier::Create();
    std::vector<SleepNotice> heardByHarness;
    ASSERT_TRUE(harness->Start([&](SleepNotice notice) {
        heardByHarness.push_back(notice);
        harness->Stop();  // a listener may stop itself while the others still hear the notice
    }));
    ASSERT_TRUE(application->Start([this](SleepNotice notice) {
        notices_.push_back(notice);
        if (notices_.size() == 2)
            g_main_loop_quit(loop_);
    }));
    ASSERT_TRUE(HostSleepNotifier::Trigger(SleepNotice::Suspending));
    ASSERT_TRUE(HostSleepNotifier::Trigger(SleepNotice::Resumed));
    RunLoop(loop_);
    EXPECT_THAT(heardByHarness, ElementsAre(SleepNotice::Suspending));
    EXPECT_THAT(notices_, ElementsAre(SleepNotice::Suspending, SleepNotice::Resumed));

    application->Stop();
    EXPECT_FALSE(HostSleepNotifier::Trigger(SleepNotice::Suspending));  // the last one stopped the source
    ASSERT_TRUE(harness->Start([this](SleepNotice notice) {
        notices_.push_back(notice);
        g_main_loop_quit(loop_);
    }));
    ASSERT_TRUE(HostSleepNotifier::Trigger(SleepNotice::Resumed));
    RunLoop(loop_);
    EXPECT_EQ(notices_.back(), SleepNotice::Resumed);
}
