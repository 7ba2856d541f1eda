#pragma once

#include "harness/Message.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

/// The in-process endpoint: two paired LocalMessage objects queue copies of the records sent
/// to each other and announce them to their owners as socket events ("input" when a record
/// arrives, "lost" when the other side disconnects).
///
/// Delivery: a record sent with post true is handled by the peer's owner from the event loop
/// after the sender's handler has returned, in the order sent; with post false the owner's
/// handler has run before Send returns. Lost notices are always posted. A record sent from a
/// thread other than the GUI thread is always delivered through the event loop, so that the
/// owner's handler (and whatever it shows) runs on the GUI thread.
class LocalMessage : public Message {
public:
    /// An endpoint of owner with the given event id; a given peer is paired with it both ways.
    LocalMessage(wxEvtHandler* owner, int32_t id, LocalMessage* peer = nullptr);

    /// Frees the records still queued and unpairs the peer, which then can no longer send.
    ~LocalMessage() override;

    bool Connect() override;
    bool IsConnected(int unused = 0) override;
    bool Disconnect(int unused = 0) override;
    bool Send(const MessageData& data, bool post, int unused = 0) override;
    bool Receive(MessageData& data, int unused = 0) override;
    bool HasData(int unused = 0) override;
    bool IsOk() override;

private:
    // Appends a copy at this (receiving) endpoint, called by the peer's Send under the peer's
    // lock. A notice to post is posted here; true when the owner must instead handle the record
    // at once, which the sender does once it has let go of its lock.
    bool Enqueue(const MessageData& data, bool post);

    // Tells the owner about this endpoint; posted unless process is true.
    void Notify(int notification, bool process);

    std::atomic<bool> m_connected{false};
    std::atomic<LocalMessage*> m_peer{nullptr};

    // The queue has its own short-held lock: a sender appends to it, possibly from the idle
    // action's worker thread, while the owner receives on the GUI thread.
    std::mutex m_queueLock;
    std::deque<std::unique_ptr<MessageData>> m_queue;
};
