#pragma once

// A stand-in for the controller's side of the channel and a headless event loop to drive the
// harness with, for the harness tests.

#include "harness/LocalMessage.h"
#include "harness/MessageData.h"

#include "support/EventLoop.h"

#include <wx/event.h>
#include <wx/socket.h>

#include <functional>
#include <vector>

namespace harnesstest {

/// What reached the stand-in controller, in arrival order.
struct Arrival {
    bool lost = false;        // a lost-connection notice rather than a record
    MessageData record;       // the record received (lost == false)
    int32_t eventId = 0;      // the id of the socket event
    bool onGuiThread = false; // the handler ran on the GUI thread
};

/// Owns an endpoint with id 1001 and records every record and notice that reaches it.
class StandInController : public wxEvtHandler {
public:
    StandInController();
    ~StandInController() override;

    LocalMessage& Endpoint() { return *m_endpoint; }
    const std::vector<Arrival>& Arrivals() const { return m_arrivals; }

    /// The records of one type received so far.
    std::vector<MessageData> Records(int32_t type) const;

    /// The number of lost notices received so far.
    int LostCount() const;

    /// Called after each arrival (for tests that act in the middle of the traffic).
    std::function<void(const Arrival&)> onArrival;

private:
    void OnSocket(wxSocketEvent& event);

    LocalMessage* m_endpoint;
    std::vector<Arrival> m_arrivals;
};

using testsupport::Drain;
using testsupport::RunUntil;

}  // namespace harnesstest
