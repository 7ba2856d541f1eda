#include "platform/SleepNotifier.h"

#include "platform/HostPaths.h"
#include "platform/HostSleepNotifier.h"
#include "platform/LogindSleepNotifier.h"

namespace platform {

std::unique_ptr<SleepNotifier> SleepNotifier::Create()
{
    if (HostPaths::IsSimulated())
        return std::make_unique<HostSleepNotifier>();
    return std::make_unique<LogindSleepNotifier>();
}

void SleepNotifier::Deliver(SleepNotice notice) const
{
    // A copy, so that a handler which stops the notifier does not destroy itself mid-call.
    const Handler handler = handler_;
    if (handler)
        handler(notice);
}

}  // namespace platform
