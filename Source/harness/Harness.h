#pragma once

#include "harness/Message.h"
#include "harness/MessageData.h"
#include "harness/MessageType.h"
#include "platform/SleepNotifier.h"

#include <wx/event.h>
#include <wx/socket.h>
#include <wx/thread.h>

#include <cstdint>
#include <memory>

class Action;
class StatusEvent;

/// The executing side of a run. It owns its endpoint of the channel (id 1002) and answers the
/// controller's records: a request builds the matching action and runs it (one at a time); an
/// interrupt halts the running action (and may reboot the machine); a battery-status request is
/// answered at once. It forwards the action's status events as status-update records, and when
/// the action ends it sends the response, lets the action do its post-work and deletes it.
///
/// It also hears the machine's suspend notices: a suspend with the battery below 7 % powers the
/// machine off; any other suspend fails the running action with 1020. The notices of the sleep
/// that a sleep request's post-work starts go to that action instead; the harness keeps its
/// side of the channel closed until the action has seen the machine come back.
///
/// The harness is an event handler of its own, not a window: it runs headless, and nothing of it
/// keeps the program alive. Everything of it runs on the GUI thread (a worker-thread action's
/// status events are queued to it), and it calls into an action or the channel without holding
/// its lock, so a controller may halt the action from within any handler of its own.
class Harness : public wxEvtHandler {
public:
    /// The endpoint id bound to the channel handler.
    static constexpr int32_t kEndpointId = HARNESS_ENDPOINT_ID;
    /// Below this charge (a fraction) a suspend powers the machine off.
    static constexpr double kShutdownCharge = 0.07;

    /// A harness of the given application (kept, not used); it starts watching the machine's
    /// suspend notices.
    explicit Harness(wxEvtHandler* application = nullptr);

    /// Halts a running action, then deletes it and the endpoint.
    ~Harness() override;

    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    /// Takes ownership of the endpoint, deleting the one held so far.
    void SetChannel(Message* endpoint);

    /// The endpoint held, or nullptr.
    Message* GetChannel() const { return m_endpoint; }

    /// Runs the action (taking ownership) unless another is running, in which case the new one
    /// is discarded, nothing is answered, and the answer is false.
    bool Start(Action* action);

    /// True while an action has been started and not yet ended.
    bool IsBusy() const;

    /// The action being run or just finished, or nullptr.
    Action* GetCurrentAction() const { return m_current; }

    /// Handles a suspend or resume notice of the machine (handed to a sleep in its post-work).
    void OnSleepNotice(platform::SleepNotice notice);

private:
    void OnServerEvent(wxSocketEvent& event);
    void OnActionDone(wxCommandEvent& event);
    void OnStatusEvent(StatusEvent& event);

    void ProcessMessage(const MessageData& record);
    void ProcessRequestMessage(const MessageData& record);
    void ProcessInterruptMessage(const MessageData& record);
    void ProcessBatteryMessage(const MessageData& record);
    void Reboot();
    void SendBatteryStatus(MessageData request);
    void ProcessResponseMsg(MessageData& response);
    void HaltAction();
    void OnSuspend();

    // Gives the current action an error number with its text and halts it.
    void FailAction(int32_t status);

    wxEvtHandler* m_application;
    Action* m_current = nullptr;
    int32_t m_currentType = 0;
    mutable wxCriticalSection m_lock;  // busy, current action and type
    bool m_busy = false;
    bool m_finishing = false;  // inside OnActionDone's answer, post-work and deletion
    Message* m_endpoint = nullptr;
    bool m_debug = false;
    bool m_shuttingDown = false;
    std::unique_ptr<platform::SleepNotifier> m_sleepNotifier;
};
