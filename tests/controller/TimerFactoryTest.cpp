// The program's timers reach their owner with their id from the event loop.
#include "ChannelTestSupport.h"
#include "controller/ControllerTypes.h"
#include "controller/TimerFactory.h"

#include <gtest/gtest.h>
#include <wx/timer.h>

TEST(TimerFactoryTest, AToolkitTimerFiresOnceAtItsOwnerWithItsId)
{
    wxEvtHandler owner;
    int fired = 0;
    owner.Bind(wxEVT_TIMER, [&fired](wxTimerEvent&) { ++fired; }, STATE_TIMER_ID);
    // The owner's handler is bound to the same id the timer is created with, so a firing reaches
    // it only if the id is carried through.
    std::unique_ptr<ControllerTimer> timer = TimerFactory::Toolkit()->Create(&owner, STATE_TIMER_ID);
    EXPECT_EQ(timer->GetId(), STATE_TIMER_ID);
    ASSERT_TRUE(timer->Start(1));
    EXPECT_TRUE(timer->IsRunning());
    // A 1 ms start fires once and then reports not running; a 60 s start that is stopped before it
    // fires also reports not running.
    EXPECT_TRUE(harnesstest::RunUntil([&fired] { return fired == 1; }));
    EXPECT_FALSE(timer->IsRunning());
    timer->Start(60000);
    timer->Stop();
    EXPECT_FALSE(timer->IsRunning());
}
