#pragma once

#include <functional>
#include <memory>

namespace platform {

/// What the machine is about to do, or has just done.
enum class SleepNotice {
    Suspending,  // the machine goes to sleep once the handlers have returned
    Resumed,     // the machine has woken up again
};

/// The source of the machine's suspend and resume notices.
///
/// On the real machine these are logind's PrepareForSleep signals; in a host folder they are
/// lines that the host simulator (or a test) writes into the FIFO "<host>/sleep-notices" (see
/// HostSleepNotifier). Either way the notices arrive as events of the GLib main context of the
/// thread that called Start() (the GUI thread's, which wxGTK runs): nothing polls.
///
/// Every notifier that Create() gives shares one source per process, which runs while one of
/// them is started, and each started one hears every notice (the harness and the application
/// both listen; in a host folder two sources would share out the FIFO's notices between them).
class SleepNotifier {
public:
    using Handler = std::function<void(SleepNotice)>;

    virtual ~SleepNotifier() = default;

    /// A listener of the process's source: the host folder's FIFO, or logind on the real machine.
    static std::unique_ptr<SleepNotifier> Create();

    /// A short name of the backend ("host" or "logind"), for log lines and tests.
    virtual const char* Backend() const = 0;

    /// Starts delivering notices to handler; false (logged) when they cannot be watched.
    virtual bool Start(Handler handler) = 0;

    /// Stops delivering; a handler may call it. Also done by the destructor.
    virtual void Stop() = 0;

protected:
    /// Hands one notice to the handler, if there is one.
    void Deliver(SleepNotice notice) const;

    Handler handler_;
};

}  // namespace platform
