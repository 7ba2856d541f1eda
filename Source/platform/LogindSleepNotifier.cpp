/*
 * Start subscribes to logind's PrepareForSleep on bus_ and takes a sleep delay; the static
 * callback passes each notice to the handler, drops the delay on suspending and takes it again on
 * resume while still subscribed. Stop undoes all of this, and the destructor calls it so no
 * callback reaches a destroyed object.
 */
#include "platform/LogindSleepNotifier.h"

#include <wx/log.h>

#include <unistd.h>

namespace platform {

LogindSleepNotifier::~LogindSleepNotifier()
{
    Stop();
}

bool LogindSleepNotifier::Start(Handler handler)
{
    // A second Start first drops the old subscription and delay.
    Stop();
    if (!bus_.Connect())
        return false;
    subscription_ = bus_.SubscribeManagerSignal("PrepareForSleep", &OnPrepareForSleep, this);
    if (subscription_ == 0) {
        wxLogError("LogindSleepNotifier::Start: cannot subscribe to PrepareForSleep");
        return false;
    }
    handler_ = std::move(handler);
    TakeDelay();
    return true;
}

void LogindSleepNotifier::Stop()
{
    bus_.Unsubscribe(subscription_);
    subscription_ = 0;
    ReleaseDelay();
    handler_ = nullptr;
}

void LogindSleepNotifier::TakeDelay()
{
    // A delay already held is kept as it is.
    if (delay_)
        return;
    int fd = -1;
    // Without the delay the notices still arrive, only possibly after the wake-up; so a refusal
    // is logged (by the bus) and otherwise tolerated.
    bus_.CallManager("LogindSleepNotifier::TakeDelay", "Inhibit",
                     g_variant_new("(ssss)", "sleep", "Sorvane 25",
                                   "Lets the running benchmark step record the sleep", "delay"),
                     G_VARIANT_TYPE("(h)"), &fd);
    delay_.Reset(fd);
}

void LogindSleepNotifier::ReleaseDelay()
{
    delay_.Close();
}

void LogindSleepNotifier::OnPrepareForSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                            const gchar*, GVariant* parameters, gpointer data)
{
    auto* self = static_cast<LogindSleepNotifier*>(data);
    // A signal whose arguments are not one boolean is ignored.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)")))
        return;
    gboolean starting = FALSE;
    g_variant_get(parameters, "(b)", &starting);
    wxLogVerbose("LogindSleepNotifier::OnPrepareForSleep: %s", starting ? "suspending" : "resumed");
    if (starting) {
        self->Deliver(SleepNotice::Suspending);
        // Released only after Deliver returns, so logind waits for the handler before sleeping.
        self->ReleaseDelay();
    } else {
        self->Deliver(SleepNotice::Resumed);
        // The handler may have called Stop, which zeroes subscription_; then no new delay is
        // taken.
        if (self->subscription_ != 0)
            self->TakeDelay();
    }
}

}  // namespace platform
