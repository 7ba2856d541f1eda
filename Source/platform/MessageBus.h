#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {

/// Owning handles of the GLib objects that the bus users pass around.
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
using ConnectionPtr = std::unique_ptr<GDBusConnection, GObjectUnref>;

/// The one place that opens this program's D-Bus connections and says where each bus is.
///
/// On the machine the system bus is the system's, and the session bus is the desktop's. Started
/// through sudo, the program is root while the desktop's session bus admits its own user only:
/// that connection is then made as the account that started the program
/// (UserFolders::SudoInvoker), to the address its session left in the environment
/// (DBUS_SESSION_BUS_ADDRESS, which sudo -E keeps) or else to "/run/user/<uid>/bus".
///
/// In a host folder a bus is the host's socket, "<host>/run/dbus/system_bus_socket" or
/// "<host>/run/user/bus", never the machine's; anything else at that name (nothing, a link)
/// means the simulated machine has no such bus. Who connects is decided as on the machine.
class MessageBus {
public:
    enum class Kind { System, Session };

    /// False only in a host folder that holds no such bus.
    static bool Present(Kind kind);

    /// A new connection of its own to the bus (what is held through it, an inhibit, ends with
    /// it); it never ends the program when the bus goes away. Null with the reason in error.
    static ConnectionPtr Open(Kind kind, std::string& error);

    /// The unix sockets that a D-Bus address names, in its order: a path, or "@" and the name of
    /// an abstract socket. Entries of other transports, and malformed ones, are left out.
    static std::vector<std::string> UnixSockets(const std::string& address);

    MessageBus() = delete;
};

}  // namespace platform
