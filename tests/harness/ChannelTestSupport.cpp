/*
 * Keeps the controller's side of the channel as a LocalMessage with id 1001 and logs every socket
 * event that reaches it as an Arrival. Tests can then read records by type, count lost notices, or
 * act from onArrival.
 */
#include "ChannelTestSupport.h"

#include <wx/thread.h>

namespace harnesstest {

StandInController::StandInController() : m_endpoint(new LocalMessage(this, 1001))
{
    // Bound to id 1001, the same id given to the endpoint, so only that endpoint's socket events
    // reach OnSocket.
    Bind(wxEVT_SOCKET, &StandInController::OnSocket, this, 1001);
}

StandInController::~StandInController()
{
    delete m_endpoint;
}

std::vector<MessageData> StandInController::Records(int32_t type) const
{
    std::vector<MessageData> out;
    for (const Arrival& a : m_arrivals)
        if (!a.lost && a.record.GetType() == type)
            out.push_back(a.record);
    return out;
}

int StandInController::LostCount() const
{
    int n = 0;
    for (const Arrival& a : m_arrivals)
        n += a.lost;
    return n;
}

void StandInController::OnSocket(wxSocketEvent& event)
{
    Arrival arrival;
    arrival.eventId = event.GetId();
    arrival.onGuiThread = wxThread::IsMain();
    if (event.GetSocketEvent() == wxSOCKET_LOST) {
        arrival.lost = true;
    } else if (event.GetSocketEvent() != wxSOCKET_INPUT || !m_endpoint->Receive(arrival.record)) {
        return;
    }
    m_arrivals.push_back(arrival);
    // Called after the push, so the callback already sees this arrival in Arrivals().
    if (onArrival)
        onArrival(m_arrivals.back());
}

}  // namespace harnesstest
