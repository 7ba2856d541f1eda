#include "platform/SleepNotifier.h"

#include "platform/HostPaths.h"
#include "platform/HostSleepNotifier.h"
#include "platform/LogindSleepNotifier.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform {

namespace {

class SharedSleepNotifier;

// The one source of the process and the listeners it hands each notice to, in the order they
// started. Everything runs on the GUI thread.
struct SleepNoticeHub {
    std::unique_ptr<SleepNotifier> source;  // made once, started while someone listens
    bool running = false;
    std::vector<SharedSleepNotifier*> listeners;

    static SleepNoticeHub& Get()
    {
        static SleepNoticeHub hub;
        return hub;
    }

    bool Add(SharedSleepNotifier* listener);
    void Remove(SharedSleepNotifier* listener);
    void Broadcast(SleepNotice notice);
};

class SharedSleepNotifier : public SleepNotifier {
public:
    ~SharedSleepNotifier() override { Stop(); }

    const char* Backend() const override { return HostPaths::IsSimulated() ? "host" : "logind"; }

    bool Start(Handler handler) override
    {
        Stop();
        handler_ = std::move(handler);
        if (SleepNoticeHub::Get().Add(this))
            return true;
        handler_ = nullptr;
        return false;
    }

    void Stop() override
    {
        SleepNoticeHub::Get().Remove(this);
        handler_ = nullptr;
    }

    void Hand(SleepNotice notice) const { Deliver(notice); }
};

bool SleepNoticeHub::Add(SharedSleepNotifier* listener)
{
    // A test process moves between host folders and the real machine: the kind follows.
    const bool simulated = HostPaths::IsSimulated();
    if (!source || (!running && (std::string(source->Backend()) == "host") != simulated)) {
        if (simulated)
            source = std::make_unique<HostSleepNotifier>();
        else
            source = std::make_unique<LogindSleepNotifier>();
    }
    if (!running) {
        if (!source->Start([this](SleepNotice notice) { Broadcast(notice); }))
            return false;
        running = true;
    }
    listeners.push_back(listener);
    return true;
}

void SleepNoticeHub::Remove(SharedSleepNotifier* listener)
{
    const auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found == listeners.end())
        return;
    listeners.erase(found);
    if (listeners.empty() && running) {
        // Only stopped, never destroyed: this may run within the source's own delivery.
        source->Stop();
        running = false;
    }
}

void SleepNoticeHub::Broadcast(SleepNotice notice)
{
    // A listener may stop itself or another one while it handles the notice: walk a copy and
    // hand the notice only to those still listening.
    const std::vector<SharedSleepNotifier*> snapshot = listeners;
    for (SharedSleepNotifier* listener : snapshot) {
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->Hand(notice);
    }
}

}  // namespace

std::unique_ptr<SleepNotifier> SleepNotifier::Create()
{
    return std::make_unique<SharedSleepNotifier>();
}

void SleepNotifier::Deliver(SleepNotice notice) const
{
    // A copy, so that a handler which stops the notifier does not destroy itself mid-call.
    const Handler handler = handler_;
    if (handler)
        handler(notice);
}

}  // namespace platform
