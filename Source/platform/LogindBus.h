#pragma once

#include "platform/MessageBus.h"

#include <wx/log.h>

#include <string>

namespace platform {

/// The one door of this program to systemd-logind (org.freedesktop.login1) on the system bus.
///
/// Its bus is the one MessageBus says: while BENCHMARK_HOST names a simulated machine, the host
/// folder's own bus or none, so nothing that runs against a host folder (every test) can reboot,
/// suspend or power off the machine it runs on, whatever backend it was handed. A connection
/// opened for one machine is never used for another.
class LogindBus {
public:
    /// failures: the level at which a failure is logged (a caller that runs on without logind
    /// logs it as a warning).
    explicit LogindBus(wxLogLevel failures = wxLOG_Error) : failures_(failures) {}
    ~LogindBus();
    LogindBus(const LogindBus&) = delete;
    LogindBus& operator=(const LogindBus&) = delete;

    /// Connects to the system bus once; false (logged) without a bus.
    bool Connect();

    /// The connection, or null before a successful Connect().
    GDBusConnection* Connection() const { return connection_.get(); }

    /// Calls a method of org.freedesktop.login1.Manager and waits for the answer. parameters is
    /// a floating tuple (consumed). With fd set, the reply's first file descriptor is handed
    /// over there (close-on-exec). The reply, or null with the failure logged under caller.
    VariantPtr CallManager(const char* caller, const char* method, GVariant* parameters,
                           const GVariantType* replyType, int* fd = nullptr);

    /// Subscribes to a signal of org.freedesktop.login1.Manager; delivered on the GLib main
    /// context of the calling thread. 0 when not connected.
    guint SubscribeManagerSignal(const char* member, GDBusSignalCallback callback, gpointer data);

    /// Ends a subscription made with SubscribeManagerSignal.
    void Unsubscribe(guint id);

private:
    wxLogLevel failures_;
    ConnectionPtr connection_;
    std::string host_;  // the host folder the connection was opened for; empty: the machine
};

}  // namespace platform
