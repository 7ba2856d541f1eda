#pragma once

#include "harness/MessageData.h"

#include <wx/event.h>
#include <wx/thread.h>

#include <cstdint>

/// One end of the channel between controller and harness. Its owner, an event handler, learns
/// of arriving records and of a lost peer through socket events (wxEVT_SOCKET) carrying the
/// endpoint's id, as it would from a network socket. The integer arguments exist for endpoints
/// that need them; callers pass 0.
class Message : public wxEvtHandler {
public:
    /// An endpoint whose events go to owner with the given id.
    Message(wxEvtHandler* owner, int32_t id);
    ~Message() override;

    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    /// Opens this side of the channel.
    virtual bool Connect() = 0;

    /// True while this side is open.
    virtual bool IsConnected(int unused = 0) = 0;

    /// Closes the channel on both sides; the peer's owner is told that the connection is lost.
    virtual bool Disconnect(int unused = 0) = 0;

    /// Hands a copy of the record to the peer. With post true the peer's owner handles it from
    /// the event loop after the current handler has returned; with post false before Send
    /// returns (when called on the GUI thread).
    virtual bool Send(const MessageData& data, bool post, int unused = 0) = 0;

    /// Takes the oldest record sent to this endpoint.
    virtual bool Receive(MessageData& data, int unused = 0) = 0;

    /// True when a record is waiting.
    virtual bool HasData(int unused = 0) = 0;

    /// True when the endpoint can be used.
    virtual bool IsOk() { return false; }

    /// The last error of the transport; -1 when there is none to report.
    virtual int LastError(int unused = 0) { return -1; }

    /// The handler that receives this endpoint's socket events.
    wxEvtHandler* GetOwner() const { return m_owner; }

    /// The id of this endpoint's socket events.
    int32_t GetId() const { return m_id; }

protected:
    wxEvtHandler* m_owner;
    int32_t m_id;
    wxCriticalSection m_lock;
};
