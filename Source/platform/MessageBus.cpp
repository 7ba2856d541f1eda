#include "platform/MessageBus.h"

#include "platform/HostPaths.h"
#include "platform/UniqueFd.h"
#include "platform/UserFolders.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr GDBusConnectionFlags kClient = static_cast<GDBusConnectionFlags>(
    G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);

const char* Name(MessageBus::Kind kind)
{
    return kind == MessageBus::Kind::System ? "system" : "session";
}

std::string HostSocket(MessageBus::Kind kind)
{
    return HostPaths::Source(kind == MessageBus::Kind::System ? "run/dbus/system_bus_socket" : "run/user/bus");
}

std::string ErrorText(const GError* error)
{
    return error ? error->message : "unknown error";
}

ConnectionPtr Finish(GDBusConnection* connection)
{
    // The program must not die with a bus (a shutdown stops the buses before the program).
    if (connection)
        g_dbus_connection_set_exit_on_close(connection, FALSE);
    return ConnectionPtr(connection);
}

ConnectionPtr OpenAddress(const std::string& address, std::string& error)
{
    GError* raw = nullptr;
    GDBusConnection* connection =
        g_dbus_connection_new_for_address_sync(address.c_str(), kClient, nullptr, nullptr, &raw);
    ErrorPtr owned(raw);
    if (!connection)
        error = ErrorText(owned.get());
    return Finish(connection);
}

// A socket name from UnixSockets() as a socket address; false when it does not fit.
bool SocketAddress(const std::string& name, sockaddr_un& address, socklen_t& length)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    const bool abstract = !name.empty() && name[0] == '@';
    // A path needs its terminating NUL; an abstract name has the leading NUL instead.
    if (name.size() >= sizeof address.sun_path)
        return false;
    if (abstract) {
        name.copy(address.sun_path + 1, name.size() - 1, 1);
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    } else {
        name.copy(address.sun_path, name.size());
        length = static_cast<socklen_t>(sizeof address);
    }
    return true;
}

// GDBus carries every connection's traffic on threads that the process's first connection
// starts (its "gdbus" and GLib's "gmain"), and a thread starts with the ids of the thread that
// makes it. This connection, to nobody, keeps those threads (started now, with root's ids, if
// they were not running yet) while another account's ids are borrowed.
struct WorkerHold {
    UniqueFd far;
    ConnectionPtr connection;

    WorkerHold()
    {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return;
        far.Reset(ends[1]);
        GSocket* socket = g_socket_new_from_fd(ends[0], nullptr);
        if (!socket) {
            close(ends[0]);
            return;
        }
        GSocketConnection* stream = g_socket_connection_factory_create_connection(socket);
        g_object_unref(socket);
        connection.reset(g_dbus_connection_new_sync(G_IO_STREAM(stream), nullptr, G_DBUS_CONNECTION_FLAGS_NONE,
                                                    nullptr, nullptr, nullptr));
        g_object_unref(stream);
    }

    ~WorkerHold()
    {
        if (connection)
            g_dbus_connection_close_sync(connection.get(), nullptr, nullptr);
    }
};

// The calling thread, and it alone, has another account's effective ids while the object
// lives. Raw system calls, because glibc's setresuid and seteuid change every thread of the
// process: another thread writing a store at that moment would do so without root's rights.
// Signals wait meanwhile, so that no handler runs with the borrowed ids.
class BorrowedIds {
public:
    BorrowedIds(uid_t uid, gid_t gid)
    {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &signals_);
        uid_ = geteuid();
        gid_ = getegid();
        dumpable_ = prctl(PR_GET_DUMPABLE);
        if (syscall(SYS_setresgid, -1, gid, -1) != 0) {
            error_ = errno;
            pthread_sigmask(SIG_SETMASK, &signals_, nullptr);
            return;
        }
        if (syscall(SYS_setresuid, -1, uid, -1) != 0) {
            error_ = errno;
            Restore();
            return;
        }
        borrowed_ = true;
    }

    ~BorrowedIds()
    {
        if (borrowed_)
            Restore();
    }

    BorrowedIds(const BorrowedIds&) = delete;
    BorrowedIds& operator=(const BorrowedIds&) = delete;

    /// 0, or the errno of the refusal to take the ids.
    int Error() const { return borrowed_ ? 0 : error_; }

private:
    void Restore()
    {
        // Root gets its uid back from the saved one, and with it the right to set the gid; a
        // thread that stayed another account would go on with the wrong rights, so it cannot.
        if (syscall(SYS_setresuid, -1, uid_, -1) != 0 || syscall(SYS_setresgid, -1, gid_, -1) != 0)
            std::abort();
        // A change of the effective uid makes the kernel refuse core dumps from then on.
        if (dumpable_ > 0)
            prctl(PR_SET_DUMPABLE, dumpable_);
        pthread_sigmask(SIG_SETMASK, &signals_, nullptr);
    }

    sigset_t signals_{};
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    int dumpable_ = 0;
    bool borrowed_ = false;
    int error_ = 0;
};

// A bus that admits another account only: it takes its peer's ids when the socket connects,
// and GDBus names in its handshake (EXTERNAL) the effective uid of the thread that runs it. Both
// happen with the account's ids; the bus's answer to Hello arrives before they are given back.
ConnectionPtr OpenAs(const std::vector<std::string>& sockets, uid_t uid, gid_t gid, std::string& error)
{
    const WorkerHold hold;
    if (!hold.connection) {
        error = "GDBus could not start";
        return nullptr;
    }
    error = "no unix socket in the session's bus address";
    for (const std::string& name : sockets) {
        sockaddr_un address;
        socklen_t length = 0;
        if (!SocketAddress(name, address, length)) {
            error = "the socket name is too long: " + name;
            continue;
        }
        GDBusConnection* connection = nullptr;
        GError* raw = nullptr;
        int failure = 0;
        {
            const BorrowedIds ids(uid, gid);
            if ((failure = ids.Error()) == 0) {
                UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
                if (!fd || connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
                    failure = errno;
                } else if (GSocket* socket = g_socket_new_from_fd(fd.Get(), &raw)) {
                    fd.Release();  // the socket owns it now
                    GSocketConnection* stream = g_socket_connection_factory_create_connection(socket);
                    g_object_unref(socket);
                    connection = g_dbus_connection_new_sync(G_IO_STREAM(stream), nullptr, kClient, nullptr,
                                                            nullptr, &raw);
                    g_object_unref(stream);
                }
            }
        }
        ErrorPtr owned(raw);
        if (connection)
            return Finish(connection);
        error = name + ": " + (failure != 0 ? std::strerror(failure) : ErrorText(owned.get()));
    }
    return nullptr;
}

// An address value with its %XX escapes decoded; false for a malformed escape.
bool Unescape(const std::string& value, std::string& text)
{
    text.clear();
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            text += value[i];
            continue;
        }
        const int high = i + 2 < value.size() ? g_ascii_xdigit_value(value[i + 1]) : -1;
        const int low = high >= 0 ? g_ascii_xdigit_value(value[i + 2]) : -1;
        if (low < 0)
            return false;
        text += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

bool MessageBus::Present(Kind kind)
{
    if (!HostPaths::IsSimulated())
        return true;
    struct stat info {};
    return ::lstat(HostSocket(kind).c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

ConnectionPtr MessageBus::Open(Kind kind, std::string& error)
{
    const std::string bus = std::string("the ") + Name(kind) + " bus: ";
    if (!Present(kind)) {
        error = bus + "BENCHMARK_HOST names a simulated machine without it (no socket " + HostSocket(kind) + ")";
        return nullptr;
    }
    const UserFolders::Account invoker =
        kind == Kind::Session ? UserFolders::SudoInvoker() : UserFolders::Account();
    ConnectionPtr connection;
    if (invoker.uid >= 0) {
        std::vector<std::string> sockets;
        if (HostPaths::IsSimulated()) {
            sockets.push_back(HostSocket(kind));
        } else {
            const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
            sockets = UnixSockets(address ? address : "");
            if (sockets.empty())
                sockets.push_back("/run/user/" + std::to_string(invoker.uid) + "/bus");
        }
        connection = OpenAs(sockets, static_cast<uid_t>(invoker.uid), static_cast<gid_t>(invoker.gid), error);
        if (!connection)
            error = bus + "as uid " + std::to_string(invoker.uid) + ", " + error;
        return connection;
    }
    std::string address;
    if (HostPaths::IsSimulated()) {
        gchar* escaped = g_dbus_address_escape_value(HostSocket(kind).c_str());
        address = std::string("unix:path=") + escaped;
        g_free(escaped);
    } else {
        GError* raw = nullptr;
        gchar* found = g_dbus_address_get_for_bus_sync(kind == Kind::System ? G_BUS_TYPE_SYSTEM : G_BUS_TYPE_SESSION,
                                                       nullptr, &raw);
        ErrorPtr owned(raw);
        if (!found) {
            error = bus + ErrorText(owned.get());
            return nullptr;
        }
        address = found;
        g_free(found);
    }
    connection = OpenAddress(address, error);
    if (!connection)
        error = bus + error;
    return connection;
}

std::vector<std::string> MessageBus::UnixSockets(const std::string& address)
{
    std::vector<std::string> sockets;
    for (const std::string& entry : Split(address, ';')) {
        const size_t colon = entry.find(':');
        if (colon == std::string::npos || entry.compare(0, colon, "unix") != 0)
            continue;
        std::string socket;
        bool ok = true;
        for (const std::string& pair : Split(entry.substr(colon + 1), ',')) {
            const size_t equals = pair.find('=');
            std::string value;
            if (equals == std::string::npos || !Unescape(pair.substr(equals + 1), value)) {
                ok = false;
                break;
            }
            const std::string key = pair.substr(0, equals);
            if (key == "path" && !value.empty() && socket.empty())
                socket = value;
            else if (key == "abstract" && !value.empty() && socket.empty())
                socket = "@" + value;
        }
        if (ok && !socket.empty())
            sockets.push_back(socket);
    }
    return sockets;
}

}  // namespace platform
