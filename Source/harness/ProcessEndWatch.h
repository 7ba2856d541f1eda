#pragma once

#include <functional>
#include <memory>

class wxEventLoopSource;

/// Tells, from the event loop, when one child program has ended: it watches the child's
/// process handle (Process::PidFd()), so nothing polls while the child runs. The call comes at
/// most once; destroying the watch (or Stop) cancels it.
class ProcessEndWatch {
public:
    ProcessEndWatch();
    ~ProcessEndWatch();
    ProcessEndWatch(const ProcessEndWatch&) = delete;
    ProcessEndWatch& operator=(const ProcessEndWatch&) = delete;

    /// Watches the handle; onEnd runs on the GUI thread when the child has ended. False when
    /// the handle cannot be watched.
    bool Start(int pidFd, std::function<void()> onEnd);

    /// Stops watching.
    void Stop();

private:
    class Handler;
    void Fire();

    std::unique_ptr<Handler> m_handler;
    wxEventLoopSource* m_source = nullptr;
    std::function<void()> m_onEnd;
};
