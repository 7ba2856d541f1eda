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

// Works on its worker thread until halted, then reports "stopping" while the halt waits for the
// worker. With reportFirst the worker reports "working" first; with progress the action shows
// a moving progress line (from the GUI thread) meanwhile.
class WorkerAction : public ActionThread {
public:
    WorkerAction(wxEvtHandler* owner, bool reportFirst, bool progress)
        : ActionThread(owner, 0), m_reportFirst(reportFirst), m_progress(progress)
    {
        m_type = 0x1004;
    }
    void Run() override
    {
        if (m_progress)
            StartProgress("Working", 1);
        ActionThread::Run();
    }
    void DoWork() override
    {
        if (m_reportFirst)
            SendStatusMessage("working");
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_halted.wait_for(lock, std::chrono::seconds(30), [this] { return m_release; });
        }
        SendStatusMessage("stopping");
    }
    void Halt() override
    {
        // A halt changes the progress line, as a real one would, which takes the progress lock.
        if (m_progress)
            SetProgressText("Stopping");
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_release = true;
        }
        m_halted.notify_all();
        ActionThread::Halt();
    }

private:
    bool m_reportFirst;
    bool m_progress;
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

TEST_F(HaltInsideHandlers, AProgressTickHaltedByTheControllerWhileTheWorkerReports)
{
    testsupport::Watchdog watchdog("a halt from inside a progress status handler", 60);
    HaltOnFirstStatus();
    harness->Start(new WorkerAction(harness, false, true));
    ASSERT_TRUE(RunUntil([&] { return !controller.Records(0x2004).empty(); }));
    RunUntil([] { return false; }, 700);  // longer than the next tick would have taken

    EXPECT_EQ(haltsSent, 1);
    const auto responses = controller.Records(0x2004);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(Status(responses[0]), 2012);
    // The tick that was halted, the worker's line sent while the halt waited for it, and no
    // tick after the halt.
    EXPECT_THAT(Lines(), testing::ElementsAre("Working", "stopping"));
    EXPECT_FALSE(harness->IsBusy());
}

TEST_F(HaltInsideHandlers, AWorkersStatusHaltedByTheControllerEndsTheAction)
{
    testsupport::Watchdog watchdog("a halt from inside a worker's status handler", 60);
    HaltOnFirstStatus();
    harness->Start(new WorkerAction(harness, true, false));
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
