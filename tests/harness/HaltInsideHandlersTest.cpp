// A controller may halt the running action from inside any handler of its own, before the
// handler returns: the status that reached it came through the harness and the channel while
// the action's code was on the stack (a progress tick on the GUI thread, or a worker's status).
// Nothing on that path may still hold a lock that the halt needs.
#include "HarnessTestSupport.h"

#include "harness/ActionThread.h"
#include "harness/MessageType.h"

#include "support/Watchdog.h"

#include <gmock/gmock.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace harnesstest;

namespace {

wxString StatusLine(const MessageData& record)
{
    wxString text;
    record.GetString("statusmessage", text);
    return text;
}

int32_t Status(const MessageData& record)
{
    int32_t status = -99;
    EXPECT_TRUE(record.GetInt("status", status));
    return status;
}

// Shows a moving progress line until halted; the halt changes the line, which takes the
// progress lock, and ends the action.
class ProgressAction : public ActionNormal {
public:
    explicit ProgressAction(wxEvtHandler* owner) : ActionNormal(owner, 0) { m_type = 0x1029; }
    void Run() override { StartProgress("Working", 1); }
    void DoWork() override {}
    void Halt() override
    {
        SetProgressText("Stopping");
        ActionNormal::Halt();
        Done();
    }
};

// Works on its worker thread until halted: reports, waits for the halt, reports again.
class WorkerAction : public ActionThread {
public:
    explicit WorkerAction(wxEvtHandler* owner) : ActionThread(owner, 0) { m_type = 0x1004; }
    void DoWork() override
    {
        SendStatusMessage("working");
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_halted.wait_for(lock, std::chrono::seconds(30), [this] { return m_release; });
        }
        // Sent while the GUI thread waits for this worker inside the controller's handler.
        SendStatusMessage("stopping");
    }
    void Halt() override
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_release = true;
        }
        m_halted.notify_all();
        ActionThread::Halt();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_halted;
    bool m_release = false;
};

class HaltInsideHandlers : public HarnessFixture {
protected:
    // The controller halts the action, unposted, as soon as it hears the first status.
    void HaltOnFirstStatus()
    {
        controller.onArrival = [this](const Arrival& arrival) {
            if (arrival.lost || arrival.record.GetType() != MSG_STATUS_UPDATE || haltsSent > 0)
                return;
            ++haltsSent;
            EXPECT_TRUE(controller.Endpoint().Send(MessageData(MSG_HALT), false));
        };
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const Arrival& arrival : controller.Arrivals()) {
            EXPECT_TRUE(arrival.onGuiThread);
            if (!arrival.lost && arrival.record.GetType() == MSG_STATUS_UPDATE)
                lines.push_back(StatusLine(arrival.record).utf8_string());
        }
        return lines;
    }

    int haltsSent = 0;
};

}  // namespace

TEST_F(HaltInsideHandlers, AProgressTickHaltedByTheControllerEndsTheAction)
{
    testsupport::Watchdog watchdog("a halt from inside a progress status handler", 60);
    HaltOnFirstStatus();
    harness->Start(new ProgressAction(harness));
    ASSERT_TRUE(RunUntil([&] { return !controller.Records(0x2029).empty(); }));
    RunUntil([] { return false; }, 700);  // longer than the next tick would have taken

    EXPECT_EQ(haltsSent, 1);
    const auto responses = controller.Records(0x2029);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(Status(responses[0]), 2012);
    // The halted action's timer stays stopped: no tick after the one that was halted.
    EXPECT_THAT(Lines(), testing::ElementsAre("Working"));
    EXPECT_FALSE(harness->IsBusy());
}

TEST_F(HaltInsideHandlers, AWorkersStatusHaltedByTheControllerEndsTheAction)
{
    testsupport::Watchdog watchdog("a halt from inside a worker's status handler", 60);
    HaltOnFirstStatus();
    harness->Start(new WorkerAction(harness));
    ASSERT_TRUE(RunUntil([&] { return !controller.Records(0x2004).empty(); }));

    EXPECT_EQ(haltsSent, 1);
    const auto responses = controller.Records(0x2004);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(Status(responses[0]), 2012);
    // Both of the worker's lines reached the controller on the GUI thread, before the response.
    EXPECT_THAT(Lines(), testing::ElementsAre("working", "stopping"));
    EXPECT_EQ(controller.Arrivals().back().record.GetType(), 0x2004);
    EXPECT_FALSE(harness->IsBusy());
}
