/*
 * Tests LocalMessage, the in-process channel that pairs a controller endpoint with a harness
 * endpoint. A posted send is queued until Drain runs the event loop. An unposted send is handled
 * before Send returns, or on the GUI thread when it comes from another thread. Disconnect closes
 * both sides, drops what was queued for the closing side, and posts a single lost notice to the
 * peer. The Receiver plays the harness side under id 1002 and logs every socket event it gets; the
 * Pair fixture connects both endpoints before each test.
 */
#include "harness/LocalMessage.h"

#include "ChannelTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using harnesstest::Drain;
using harnesstest::StandInController;

namespace {

// The harness's side: an owner that counts what reaches it and receives each record.
class Receiver : public wxEvtHandler {
public:
    // The endpoint is created with id 1002, and this id comes back as the event id of everything
    // delivered here.
    explicit Receiver(LocalMessage* peer) : endpoint(this, 1002, peer)
    {
        // Every socket event is counted and its id kept. A record is read only on input events,
        // and lost events are counted apart.
        Bind(wxEVT_SOCKET, [this](wxSocketEvent& e) {
            ++events;
            lastId = e.GetId();
            MessageData record;
            if (e.GetSocketEvent() == wxSOCKET_INPUT && endpoint.Receive(record))
                received.push_back(record.GetType());
            if (e.GetSocketEvent() == wxSOCKET_LOST)
                ++lost;
        });
    }
    LocalMessage endpoint;
    int events = 0;
    int lost = 0;
    int lastId = 0;
    std::vector<int32_t> received;
};

// A controller endpoint and a harness endpoint, paired as the application pairs them.
struct Pair : testing::Test {
    StandInController controller;
    // The controller is declared first, so it exists before this Receiver takes a pointer to its
    // endpoint.
    Receiver harness{&controller.Endpoint()};

    void SetUp() override
    {
        ASSERT_TRUE(harness.endpoint.Connect());
        ASSERT_TRUE(controller.Endpoint().Connect());
    }
};

}  // namespace

TEST_F(Pair, PostedRecordsArriveFromTheLoopInTheOrderSent)
{
    EXPECT_TRUE(controller.Endpoint().Send(MessageData(0x1001), true));
    EXPECT_TRUE(controller.Endpoint().Send(MessageData(0x1002), true));
    // Posting only queues the records: the data is waiting, but no handler has run.
    EXPECT_EQ(harness.events, 0);  // nothing handled before the sender's handler returns
    EXPECT_TRUE(harness.endpoint.HasData());

    Drain();
    // Two posted sends give two events, handled in the order they were sent.
    EXPECT_EQ(harness.events, 2);
    EXPECT_EQ(harness.lastId, 1002);
    EXPECT_EQ(harness.received, (std::vector<int32_t>{0x1001, 0x1002}));
    EXPECT_FALSE(harness.endpoint.HasData());

    harness.endpoint.Send(MessageData(0x2001), true);
    Drain();
    ASSERT_EQ(controller.Arrivals().size(), 1u);
    // A reply carries the controller endpoint's own id, 1001, the counterpart of the harness's
    // 1002.
    EXPECT_EQ(controller.Arrivals()[0].eventId, 1001);
}

TEST_F(Pair, UnpostedRecordIsHandledBeforeSendReturns)
{
    // With posting off, the controller has handled the record before Send returns, so nothing is
    // left queued on its side.
    EXPECT_TRUE(harness.endpoint.Send(MessageData(0x10000), false));
    ASSERT_EQ(controller.Arrivals().size(), 1u);
    EXPECT_EQ(controller.Arrivals()[0].record.GetType(), 0x10000);
    EXPECT_FALSE(controller.Endpoint().HasData());
}

TEST_F(Pair, DisconnectClosesBothSidesAndPostsOneLostNotice)
{
    harness.endpoint.Send(MessageData(0x2001), true);
    controller.Endpoint().Send(MessageData(0x1005), true);

    EXPECT_TRUE(harness.endpoint.Disconnect());
    // A second Disconnect on a closed endpoint still reports success.
    EXPECT_TRUE(harness.endpoint.Disconnect());
    EXPECT_FALSE(harness.endpoint.IsConnected());
    EXPECT_FALSE(controller.Endpoint().IsConnected());
    EXPECT_FALSE(controller.Endpoint().IsOk());
    // Nothing is handled during Disconnect, so the lost count is still 0 until the loop runs.
    EXPECT_EQ(controller.LostCount(), 0);  // the notice is posted, never processed at once

    Drain();
    // The response queued before the disconnect still arrives, and before the notice.
    ASSERT_EQ(controller.Arrivals().size(), 2u);
    EXPECT_EQ(controller.Arrivals()[0].record.GetType(), 0x2001);
    // The lost notice comes after the earlier response and carries the controller's id 1001.
    EXPECT_TRUE(controller.Arrivals()[1].lost);
    EXPECT_EQ(controller.Arrivals()[1].eventId, 1001);
    // The disconnecting side dropped what was queued for it.
    EXPECT_TRUE(harness.received.empty());
    // The closing side gets neither the controller's queued 0x1005 nor a lost notice of its own.
    EXPECT_EQ(harness.lost, 0);
}

TEST_F(Pair, ASideThatReconnectsStillReachesItsClosedPeer)
{
    harness.endpoint.Disconnect();
    Drain();
    ASSERT_TRUE(harness.endpoint.Connect());
    // Reconnecting one side does not reopen its peer.
    EXPECT_FALSE(controller.Endpoint().IsConnected());

    EXPECT_TRUE(harness.endpoint.Send(MessageData(0x2001), true));
    Drain();
    // The harness side can still deliver to a closed peer.
    EXPECT_EQ(controller.Records(0x2001).size(), 1u);

    // The closed side itself can send nothing.
    EXPECT_FALSE(controller.Endpoint().Send(MessageData(0x1001), true));
    EXPECT_FALSE(harness.endpoint.HasData());
}

TEST(LocalMessage, RefusesWhatItCannotDo)
{
    StandInController controller;
    LocalMessage& lonely = controller.Endpoint();
    // An endpoint with no peer refuses to connect, reports error -1, and cannot send.
    // Disconnecting it still succeeds.
    EXPECT_FALSE(lonely.Connect());  // no peer
    EXPECT_FALSE(lonely.IsOk());
    EXPECT_EQ(lonely.LastError(), -1);
    EXPECT_FALSE(lonely.Send(MessageData(0x1001), true));
    EXPECT_TRUE(lonely.Disconnect());

    Receiver harness(&lonely);
    EXPECT_FALSE(harness.endpoint.Send(MessageData(0x2001), true));  // not connected
    // Connecting succeeds once the peer exists, even though the peer itself is unconnected; a
    // second Connect fails.
    EXPECT_TRUE(harness.endpoint.Connect());
    EXPECT_FALSE(harness.endpoint.Connect());  // already connected
    EXPECT_TRUE(harness.endpoint.IsOk());

    MessageData record(0x1234);
    record.SetInt("kept", 1);
    // Receive with nothing queued fails and leaves the caller's record, its type and its keys as
    // they were.
    EXPECT_FALSE(harness.endpoint.Receive(record));
    EXPECT_EQ(record.GetType(), 0x1234);
    EXPECT_TRUE(record.HasKey("kept"));

    Drain();
    // The refused sends queued nothing, so the drain delivers nothing either way.
    EXPECT_TRUE(controller.Arrivals().empty());
    EXPECT_EQ(harness.events, 0);
}

TEST(LocalMessage, AnEndpointOutlivingItsPeerCannotReachIt)
{
    StandInController controller;
    {
        // The Receiver and its endpoint are destroyed at the end of this block, leaving the
        // controller paired with nothing it can reach.
        Receiver harness(&controller.Endpoint());
        ASSERT_TRUE(controller.Endpoint().Connect());
    }
    EXPECT_FALSE(controller.Endpoint().Send(MessageData(0x1001), true));
}

TEST_F(Pair, UnpostedRecordFromAnotherThreadIsHandledOnTheGuiThread)
{
    // The send is made with posting off, but from a worker thread.
    std::thread worker([this] {
        MessageData status(0x10000);
        status.SetString("statusmessage", "Idle");
        harness.endpoint.Send(status, false);
    });
    worker.join();
    // The record has not been handled on the worker; it waits for the GUI thread's loop.
    EXPECT_TRUE(controller.Arrivals().empty());

    Drain();
    ASSERT_EQ(controller.Arrivals().size(), 1u);
    // Drain is what delivers it, and the arrival is marked as handled on the GUI thread.
    EXPECT_TRUE(controller.Arrivals()[0].onGuiThread);
    wxString text;
    EXPECT_TRUE(controller.Arrivals()[0].record.GetString("statusmessage", text));
    EXPECT_EQ(text, "Idle");
}
