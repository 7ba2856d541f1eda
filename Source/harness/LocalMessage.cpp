#include "harness/LocalMessage.h"

#include <wx/log.h>
#include <wx/socket.h>

LocalMessage::LocalMessage(wxEvtHandler* owner, int32_t id, LocalMessage* peer)
    : Message(owner, id)
{
    if (peer) {
        m_peer = peer;
        peer->m_peer = this;
    }
}

LocalMessage::~LocalMessage()
{
    // The other endpoint may live on (the controller keeps its endpoint until the next run);
    // it must not reach into this one once it is gone.
    LocalMessage* peer = m_peer.exchange(nullptr);
    if (peer) {
        wxCriticalSectionLocker peerLock(peer->m_lock);
        LocalMessage* self = this;
        peer->m_peer.compare_exchange_strong(self, nullptr);
    }
    std::lock_guard<std::mutex> queueLock(m_queueLock);
    m_queue.clear();
}

bool LocalMessage::Connect()
{
    if (!m_peer || m_connected)
        return false;
    wxCriticalSectionLocker lock(m_lock);
    m_connected = true;
    return true;
}

bool LocalMessage::IsConnected(int)
{
    return m_connected;
}

bool LocalMessage::IsOk()
{
    return IsConnected(0);
}

bool LocalMessage::HasData(int)
{
    if (!m_connected)
        return false;
    std::lock_guard<std::mutex> queueLock(m_queueLock);
    return !m_queue.empty();
}

bool LocalMessage::Send(const MessageData& data, bool post, int)
{
    if (!m_connected)
        return false;
    LocalMessage* peer = nullptr;
    bool process = false;
    {
        // The lock keeps the peer from going away (its destructor unpairs under this lock)
        // while the record is queued there and a posted notice is sent; the peer's handler
        // itself runs without it, since a handler may answer on this channel or halt the
        // action whose worker is sending.
        wxCriticalSectionLocker lock(m_lock);
        peer = m_peer;
        if (!peer)
            return false;
        process = peer->Enqueue(data, post);
    }
    if (process)
        peer->Notify(wxSOCKET_INPUT, true);
    return true;
}

bool LocalMessage::Enqueue(const MessageData& data, bool post)
{
    if (!m_peer)
        return false;
    {
        std::lock_guard<std::mutex> queueLock(m_queueLock);
        m_queue.push_back(std::make_unique<MessageData>(data));
    }
    if (post || !wxThread::IsMain()) {
        wxLogVerbose("%s: send a message by posting an event", "LocalMessage::Enqueue");
        Notify(wxSOCKET_INPUT, false);
        return false;
    }
    wxLogVerbose("%s: process the message immediately", "LocalMessage::Enqueue");
    return true;
}

void LocalMessage::Notify(int notification, bool process)
{
    if (!m_owner)
        return;
    wxSocketEvent event(m_id);
    event.m_event = static_cast<wxSocketNotify>(notification);
    event.m_clientData = nullptr;
    if (process)
        m_owner->ProcessEvent(event);
    else
        m_owner->QueueEvent(event.Clone());
}

bool LocalMessage::Receive(MessageData& data, int)
{
    wxCriticalSectionLocker lock(m_lock);
    std::unique_ptr<MessageData> first;
    {
        std::lock_guard<std::mutex> queueLock(m_queueLock);
        if (m_queue.empty())
            return false;
        first = std::move(m_queue.front());
        m_queue.pop_front();
    }
    data = *first;
    return true;
}

bool LocalMessage::Disconnect(int)
{
    wxCriticalSectionLocker lock(m_lock);
    if (!m_connected)
        return true;
    m_connected = false;
    {
        std::lock_guard<std::mutex> queueLock(m_queueLock);
        m_queue.clear();
    }
    if (LocalMessage* peer = m_peer) {
        peer->m_connected = false;
        peer->Notify(wxSOCKET_LOST, false);
    }
    return true;
}
