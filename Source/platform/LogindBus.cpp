/*
 * Opens and reuses one system bus connection to logind, tied to the host root it was opened for.
 * Connect drops a connection made for another host root. CallManager repeats the host-folder
 * refusal, connects, and makes one blocking call that can also hand back a passed file descriptor.
 * Signal subscriptions work only while the connection belongs to the current host root.
 */
#include "platform/LogindBus.h"

#include "platform/HostPaths.h"

#include <gio/gunixfdlist.h>
#include <wx/log.h>

namespace platform {

namespace {

constexpr const char* kService = "org.freedesktop.login1";
constexpr const char* kPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
// logind answers at once; a reply that takes longer than this will not come.
constexpr int kCallTimeoutMs = 10000;

// In a host folder without a system bus nothing goes out (the machine's bus is never the host's).
bool RefuseInHostFolder(const char* caller, wxLogLevel level)
{
    // Any system bus that MessageBus reports as present lets the call through; a refusal is logged
    // at the caller's level.
    if (MessageBus::Present(MessageBus::Kind::System))
        return false;
    wxLogGeneric(level, "%s: refusing to reach logind: BENCHMARK_HOST names a simulated machine without a system bus",
                 caller);
    return true;
}

}  // namespace

LogindBus::~LogindBus() = default;

bool LogindBus::Connect()
{
    const std::string host = HostPaths::HostRoot();
    // Reuse needs both a connection and an unchanged host root; otherwise the old connection is
    // closed before anything else.
    if (connection_ && host_ == host)
        return true;
    connection_.reset();  // opened for another machine
    if (RefuseInHostFolder("LogindBus::Connect", failures_))
        return false;
    std::string error;
    connection_ = MessageBus::Open(MessageBus::Kind::System, error);
    if (!connection_) {
        wxLogGeneric(failures_, "LogindBus::Connect: cannot reach %s", wxString::FromUTF8(error));
        return false;
    }
    // host_ is set only after a successful open, and the old connection is already gone, so a
    // failed Connect leaves no connection.
    host_ = host;
    return true;
}

VariantPtr LogindBus::CallManager(const char* caller, const char* method, GVariant* parameters,
                                  const GVariantType* replyType, int* fd)
{
    // Sinking takes ownership of a floating tuple, or adds a reference to a non-floating one, so
    // owned frees it on every return path, the early refusals included.
    if (parameters)
        g_variant_ref_sink(parameters);
    VariantPtr owned(parameters);
    // Set before any early return, so *fd is -1 on every failure path.
    if (fd)
        *fd = -1;
    // Checked again here: the environment may have changed since Connect().
    if (RefuseInHostFolder(caller, failures_) || !Connect())
        return nullptr;

    GError* raw = nullptr;
    GUnixFDList* fds = nullptr;
    // The descriptor list is requested only when the caller asked for a descriptor; the call
    // blocks for at most kCallTimeoutMs.
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        connection_.get(), kService, kPath, kManager, method, owned.get(), replyType,
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, fd ? &fds : nullptr, nullptr, &raw);
    ErrorPtr error(raw);
    // The error and the descriptor list are both owned at once, so they are freed however the
    // function returns.
    std::unique_ptr<GUnixFDList, GObjectUnref> fdList(fds);
    if (!reply) {
        wxLogGeneric(failures_, "%s: logind refused %s: %s", caller, method,
                     wxString::FromUTF8(error ? error->message : "unknown error"));
        return nullptr;
    }
    if (fd) {
        GError* fdRaw = nullptr;
        *fd = fdList && g_unix_fd_list_get_length(fdList.get()) > 0
                  ? g_unix_fd_list_get(fdList.get(), 0, &fdRaw)  // a close-on-exec duplicate
                  : -1;
        ErrorPtr fdError(fdRaw);
        // A reply without a descriptor counts as a failure: the reply is freed and null returned,
        // with *fd left at -1.
        if (*fd < 0) {
            wxLogGeneric(failures_, "%s: logind sent no file descriptor with %s", caller, method);
            g_variant_unref(reply);
            return nullptr;
        }
    }
    return VariantPtr(reply);
}

guint LogindBus::SubscribeManagerSignal(const char* member, GDBusSignalCallback callback, gpointer data)
{
    // Does not connect by itself, so Connect or CallManager must have succeeded for the current
    // host root first.
    if (!connection_ || host_ != HostPaths::HostRoot())
        return 0;
    return g_dbus_connection_signal_subscribe(connection_.get(), kService, kManager, member, kPath,
                                              nullptr, G_DBUS_SIGNAL_FLAGS_NONE, callback, data,
                                              nullptr);
}

void LogindBus::Unsubscribe(guint id)
{
    // An id of 0, as a failed subscription returns, is ignored.
    if (connection_ && id != 0)
        g_dbus_connection_signal_unsubscribe(connection_.get(), id);
}

}  // namespace platform
