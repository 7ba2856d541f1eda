#pragma once

#include <gio/gio.h>

#include <memory>

namespace platform {

/// Owning handles of the GLib objects that the logind backends pass around.
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GVariantUnref {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using VariantPtr = std::unique_ptr<GVariant, GVariantUnref>;
struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

/// The one door of this program to systemd-logind (org.freedesktop.login1) on the system bus.
///
/// It refuses to open, and every call refuses to go out, while BENCHMARK_HOST names a simulated
/// machine, so nothing that runs against a host folder (every test) can reboot, suspend or
/// power off the machine it runs on, whatever backend it was handed.
class LogindBus {
public:
    LogindBus() = default;
    ~LogindBus();
    LogindBus(const LogindBus&) = delete;
    LogindBus& operator=(const LogindBus&) = delete;

    /// Connects to the system bus once; false (logged) in a host folder or without a bus.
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
    std::unique_ptr<GDBusConnection, GObjectUnref> connection_;
};

}  // namespace platform
