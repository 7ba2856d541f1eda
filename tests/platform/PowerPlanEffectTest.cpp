#include "platform/Backlight.h"
#include "platform/MessageBus.h"
#include "platform/PowerPlanEffect.h"
#include "platform/PowerSchemeStore.h"
#include "platform/ScreenSaver.h"

#include "support/PrivateBus.h"
#include "support/SmallFileSystem.h"
#include "support/TestSupport.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using platform::Backlight;
using platform::PowerPlanEffect;
using platform::PowerSchemeStore;
using platform::PowerSource;
using platform::ScreenSaver;
using testsupport::DesktopUsersBus;
using testsupport::PrivateBus;

namespace {

// Stand-ins for logind's Manager.Inhibit and the session's org.freedesktop.ScreenSaver, served
// on a thread of their own (the program's calls wait for their answers). Without a system bus
// address only the session's stand-in serves; with an account (sessionUid) it joins the session
// bus as that account.
class StandIns {
public:
    struct Calls {
        std::vector<std::string> inhibits;  // logind's arguments, joined with "|"
        std::vector<guint32> screenSaverInhibits;
        std::vector<guint32> unInhibits;
        std::vector<std::string> screenSaverCallers;  // the bus names of Inhibit's and UnInhibit's callers
        int lockEnd = -1;  // our end of the last lock's pipe
    };

    StandIns(const std::string& systemAddress, const std::string& sessionAddress, long sessionUid = -1,
             long sessionGid = -1)
    {
        std::promise<bool> ready;
        std::future<bool> started = ready.get_future();
        thread_ = std::thread([&] { Serve(systemAddress, sessionAddress, sessionUid, sessionGid, ready); });
        ok_ = started.get();
    }

    ~StandIns()
    {
        if (ok_)  // otherwise the thread has ended on its own
            g_main_loop_quit(loop_);
        thread_.join();
        if (calls_.lockEnd >= 0)
            close(calls_.lockEnd);
    }

    bool Ok() const { return ok_; }

    Calls Snapshot()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

    // True when the holder of the last lock has closed its end (the lock is given back).
    bool LockReleased()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pollfd fd{calls_.lockEnd, POLLIN, 0};
        return calls_.lockEnd >= 0 && poll(&fd, 1, 0) == 1 && (fd.revents & (POLLHUP | POLLIN));
    }

private:
    static constexpr const char* kLogind =
        "<node><interface name='org.freedesktop.login1.Manager'>"
        "<method name='Inhibit'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='h' direction='out'/></method>"
        "</interface></node>";
    static constexpr const char* kScreenSaver =
        "<node><interface name='org.freedesktop.ScreenSaver'>"
        "<method name='Inhibit'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='u' direction='out'/></method>"
        "<method name='UnInhibit'><arg type='u' direction='in'/></method>"
        "</interface></node>";

    // Joins a bus as another account (uid): the socket is connected while this thread alone has
    // that account's ids (the bus takes its peer's ids at the connect), the bus's handshake names
    // that account, and GDBus takes over the connection from there.
    static GIOStream* StreamAs(const std::string& address, long uid, long gid)
    {
        const std::string path = address.substr(std::string("unix:path=").size());
        if (syscall(SYS_setresgid, -1, gid, -1) != 0 || syscall(SYS_setresuid, -1, uid, -1) != 0)
            return nullptr;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        path.copy(where.sun_path, sizeof where.sun_path - 1);
        const bool connected = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
        if (syscall(SYS_setresuid, -1, 0, -1) != 0 || syscall(SYS_setresgid, -1, 0, -1) != 0)
            std::abort();  // this thread would stay another account
        std::string request(1, '\0');
        request += "AUTH EXTERNAL ";
        for (const char digit : std::to_string(uid))
            request += "3" + std::string(1, digit);  // the uid's digits, hex-encoded
        request += "\r\n";
        std::string answer;
        char c = 0;
        if (connected && write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size()))
            while (read(fd, &c, 1) == 1 && c != '\n')
                answer += c;
        if (answer.rfind("OK ", 0) != 0 || write(fd, "BEGIN\r\n", 7) != 7) {
            if (fd >= 0)
                close(fd);
            return nullptr;
        }
        GSocket* socket = g_socket_new_from_fd(fd, nullptr);
        if (!socket) {
            close(fd);
            return nullptr;
        }
        GIOStream* stream = G_IO_STREAM(g_socket_connection_factory_create_connection(socket));
        g_object_unref(socket);
        return stream;
    }

    static GDBusConnection* Connect(const std::string& address, const char* name, long uid = -1, long gid = -1)
    {
        if (address.empty())
            return nullptr;
        GDBusConnection* connection = nullptr;
        if (uid < 0) {
            connection = g_dbus_connection_new_for_address_sync(
                address.c_str(),
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, nullptr);
        } else if (GIOStream* stream = StreamAs(address, uid, gid)) {
            connection = g_dbus_connection_new_sync(stream, nullptr, G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION,
                                                    nullptr, nullptr, nullptr);
            g_object_unref(stream);
        }
        if (!connection)
            return nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", name, 0u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (!reply) {
            g_object_unref(connection);
            return nullptr;
        }
        g_variant_unref(reply);
        return connection;
    }

    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar* interface, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<StandIns*>(data);
        std::lock_guard<std::mutex> lock(self->mutex_);
        if (g_str_equal(interface, "org.freedesktop.login1.Manager")) {
            const gchar *what, *who, *why, *mode;
            g_variant_get(parameters, "(&s&s&s&s)", &what, &who, &why, &mode);
            self->calls_.inhibits.push_back(std::string(what) + "|" + who + "|" + mode);
            int ends[2];
            if (pipe2(ends, O_CLOEXEC) != 0) {
                g_dbus_method_invocation_return_dbus_error(invocation, "org.test.Error", "no pipe");
                return;
            }
            if (self->calls_.lockEnd >= 0)
                close(self->calls_.lockEnd);
            self->calls_.lockEnd = ends[0];
            GUnixFDList* fds = g_unix_fd_list_new_from_array(&ends[1], 1);  // takes the end
            g_dbus_method_invocation_return_value_with_unix_fd_list(invocation, g_variant_new("(h)", 0), fds);
            g_object_unref(fds);
        } else if (g_str_equal(method, "Inhibit")) {
            self->calls_.screenSaverCallers.push_back(g_dbus_method_invocation_get_sender(invocation));
            self->calls_.screenSaverInhibits.push_back(41);
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 41u));
        } else {
            guint32 cookie = 0;
            g_variant_get(parameters, "(u)", &cookie);
            self->calls_.screenSaverCallers.push_back(g_dbus_method_invocation_get_sender(invocation));
            self->calls_.unInhibits.push_back(cookie);
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
    }

    void Serve(const std::string& systemAddress, const std::string& sessionAddress, long sessionUid, long sessionGid,
               std::promise<bool>& ready)
    {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        GDBusConnection* system = Connect(systemAddress, "org.freedesktop.login1");
        GDBusConnection* session = Connect(sessionAddress, "org.freedesktop.ScreenSaver", sessionUid, sessionGid);
        GDBusNodeInfo* logind = g_dbus_node_info_new_for_xml(kLogind, nullptr);
        GDBusNodeInfo* saver = g_dbus_node_info_new_for_xml(kScreenSaver, nullptr);
        static const GDBusInterfaceVTable vtable = {&StandIns::OnCall, nullptr, nullptr, {}};
        const bool ok = (systemAddress.empty() || system) && session &&
                        (!system || g_dbus_connection_register_object(system, "/org/freedesktop/login1",
                                                                      logind->interfaces[0], &vtable, this, nullptr,
                                                                      nullptr) > 0) &&
                        g_dbus_connection_register_object(session, "/org/freedesktop/ScreenSaver",
                                                          saver->interfaces[0], &vtable, this, nullptr, nullptr) > 0;
        loop_ = g_main_loop_new(context, FALSE);
        ready.set_value(ok);
        if (ok)
            g_main_loop_run(loop_);
        for (GDBusConnection* connection : {system, session})
            if (connection) {
                g_dbus_connection_close_sync(connection, nullptr, nullptr);
                g_object_unref(connection);
            }
        g_dbus_node_info_unref(logind);
        g_dbus_node_info_unref(saver);
        g_main_loop_unref(loop_);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    std::thread thread_;
    GMainLoop* loop_ = nullptr;
    bool ok_ = false;
    std::mutex mutex_;
    Calls calls_;
};

void WritePlan(PowerSource source, uint32_t sleep, uint32_t display, std::optional<uint32_t> brightness)
{
    PowerSchemeStore store;
    std::string scheme;
    ASSERT_TRUE(store.GetActiveScheme(scheme));
    ASSERT_TRUE(store.WriteValue(scheme, PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, source, sleep));
    ASSERT_TRUE(store.WriteValue(scheme, PowerSchemeStore::SleepSubgroup, PowerSchemeStore::HibernateIdle, source, sleep));
    ASSERT_TRUE(store.WriteValue(scheme, PowerSchemeStore::DisplaySubgroup, PowerSchemeStore::DisplayIdle, source, display));
    if (brightness) {
        ASSERT_TRUE(store.WriteValue(scheme, PowerSchemeStore::DisplaySubgroup, "aded5e82-b909-4619-9949-f5d71dac0bcb",
                                     source, *brightness));
    }
}

void WriteBacklight(const std::string& name, const std::string& type, int64_t level, int64_t maximum)
{
    const std::string dir = "sys/class/backlight/" + name + "/";
    testsupport::WriteHostFile(dir + "type", type + "\n");
    testsupport::WriteHostFile(dir + "max_brightness", std::to_string(maximum) + "\n");
    testsupport::WriteHostFile(dir + "brightness", std::to_string(level) + "\n");
    testsupport::WriteHostFile(dir + "actual_brightness", std::to_string(level) + "\n");
}

uint32_t ScreenSaverTimeout()
{
    uint32_t seconds = 0;
    EXPECT_TRUE(ScreenSaver::GetTimeout(seconds));
    return seconds;
}

std::string Dpms()
{
    platform::X11Display::Dpms dpms;
    EXPECT_TRUE(ScreenSaver::GetDpms(dpms));
    return std::to_string(dpms.standby) + " " + std::to_string(dpms.suspend) + " " + std::to_string(dpms.off) +
           (dpms.enabled ? " on" : " off");
}

}  // namespace

TEST(PowerPlanEffect, NeverSleepHoldsTheLocksFromApplyToRestoreAndTheMachinesSettingsComeBack)
{
    testsupport::ScopedEnv notSudo("SUDO_UID");  // the bus is this process's account's
    PrivateBus bus;
    ASSERT_TRUE(bus.Listening()) << "dbus-daemon did not start";
    StandIns services(bus.SocketAddress("run/dbus/system_bus_socket"), bus.SocketAddress("run/user/bus"));
    ASSERT_TRUE(services.Ok());

    // The machine before the run: its own screen saver, DPMS and panel level.
    WriteBacklight("intel_backlight", "raw", 800, 1000);
    ASSERT_TRUE(ScreenSaver::SetTimeout(600));
    ASSERT_TRUE(ScreenSaver::SetDpms({120, 300, 900, true}));

    // Nothing happens outside a run's plan.
    PowerPlanEffect::Follow();
    EXPECT_FALSE(PowerPlanEffect::HoldsSleepLock());
    EXPECT_TRUE(services.Snapshot().inhibits.empty());

    PowerPlanEffect::Begin();
    WritePlan(PowerSource::AC, 0, 0, 40);  // no host power supply: the machine counts as on AC
    PowerPlanEffect::Follow();
    EXPECT_TRUE(PowerPlanEffect::HoldsSleepLock());
    EXPECT_TRUE(PowerPlanEffect::HoldsIdleInhibit());
    StandIns::Calls calls = services.Snapshot();
    EXPECT_EQ(calls.inhibits, std::vector<std::string>{"sleep:idle|Sorvane 25|block"});
    EXPECT_EQ(calls.screenSaverInhibits.size(), 1u);
    EXPECT_FALSE(services.LockReleased());
    EXPECT_EQ(ScreenSaverTimeout(), 0u);
    EXPECT_EQ(Dpms(), "0 0 0 off");
    EXPECT_EQ(Backlight::Percent(), 40);

    // Following again holds what is held; a plan that lets the machine sleep gives it back,
    // and the plan saying never sleep again (as the first Follow after a restart finds it)
    // takes a new lock.
    PowerPlanEffect::Follow();
    EXPECT_EQ(services.Snapshot().inhibits.size(), 1u);
    WritePlan(PowerSource::AC, 1800, 300, std::nullopt);
    PowerPlanEffect::Follow();
    EXPECT_FALSE(PowerPlanEffect::HoldsSleepLock());
    EXPECT_TRUE(services.LockReleased());
    EXPECT_EQ(Dpms(), "0 0 300 on");
    WritePlan(PowerSource::AC, 0, 0, std::nullopt);
    PowerPlanEffect::Follow();
    EXPECT_TRUE(PowerPlanEffect::HoldsSleepLock());
    EXPECT_FALSE(services.LockReleased());

    // A second Begin (a run resumed after a restart) keeps what the first found.
    PowerPlanEffect::Begin();
    PowerPlanEffect::End();
    EXPECT_FALSE(PowerPlanEffect::HoldsSleepLock());
    EXPECT_FALSE(PowerPlanEffect::HoldsIdleInhibit());
    EXPECT_TRUE(services.LockReleased());
    calls = services.Snapshot();
    EXPECT_EQ(calls.unInhibits, std::vector<guint32>({41u, 41u}));
    EXPECT_EQ(ScreenSaverTimeout(), 600u);
    EXPECT_EQ(Dpms(), "120 300 900 on");
    EXPECT_EQ(Backlight::Read()->actual, 800);

    // After the end nothing follows the plan any more.
    PowerPlanEffect::Follow();
    EXPECT_FALSE(PowerPlanEffect::HoldsSleepLock());
}

// A thread starts with the ids of the thread that makes it, and GDBus starts its threads with the
// process's first connection: none may be born while the program borrows the user's ids. (Seen
// only where this connection is the process's first, as when the test runs alone.)
TEST(MessageBus, TheDesktopUsersSessionBusIsJoinedAsThatUserWhileEveryThreadStaysRoot)
{
    DesktopUsersBus bus;
    if (!bus.Why().empty())
        GTEST_SKIP() << bus.Why();
    ASSERT_TRUE(bus.Listening()) << "dbus-daemon did not start as uid " << bus.Uid();

    std::string error;
    const platform::ConnectionPtr connection = platform::MessageBus::Open(platform::MessageBus::Kind::Session, error);
    ASSERT_TRUE(connection) << error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::istringstream status(testsupport::ReadFile(task.path().string() + "/status"));
        std::string name;
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("Name:", 0) == 0)
                name = line;
            else if (line.rfind("Uid:", 0) == 0 || line.rfind("Gid:", 0) == 0)
                EXPECT_EQ(line.substr(5), "0\t0\t0\t0") << name << ", " << line;
        }
    }
    g_dbus_connection_close_sync(connection.get(), nullptr, nullptr);
}

// Through sudo without the session's bus address (sudo's default leaves it out, and a rule may
// not keep it), the desktop's session bus is the one the desktop's user has where logind makes it,
// /run/user/<SUDO_UID>/bus, joined as that user: never root's, which root's own environment
// leads to. The machine's /run is never reached: a copy of this program with a mount namespace
// of its own puts a file system of its own over it.
TEST(MessageBus, UnderSudoWithoutTheBusAddressTheSessionBusIsTheDesktopUsersOwn)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can start a bus that belongs to another account";
    const int status = testsupport::RunInOwnMountNamespace("MessageBus.DISABLED_UnderSudoFindsTheDesktopUsersBusInRun");
    if (status == 77)
        GTEST_SKIP() << "no mount namespace of the test's own can be made";
    EXPECT_EQ(status, 0) << "the session bus was not the desktop user's; the output is above";
}

// Run only by the test above, in a mount namespace of its own.
TEST(MessageBus, DISABLED_UnderSudoFindsTheDesktopUsersBusInRun)
{
    if (!testsupport::InOwnMountNamespace())
        GTEST_SKIP() << "mounts only in a mount namespace of its own";
    const passwd* account = getpwnam("nobody");
    ASSERT_TRUE(account != nullptr && account->pw_uid != 0) << "no account 'nobody' to own the session bus";
    const long uid = static_cast<long>(account->pw_uid);
    const long gid = static_cast<long>(account->pw_gid);
    ASSERT_EQ(mount("tmpfs", "/run", "tmpfs", 0, "size=1m,mode=755"), 0) << std::strerror(errno);
    // Root's session bus and the desktop user's, each admitting its own account only.
    const PrivateBus roots({"/run/user/0/bus"});
    const PrivateBus users({"/run/user/" + std::to_string(uid) + "/bus"}, uid, gid);
    ASSERT_TRUE(roots.Listening());
    ASSERT_TRUE(users.Listening()) << "dbus-daemon did not start as uid " << uid;

    // The program on the machine itself, started through sudo from the user's desktop, in the
    // environment root's session gives.
    const testsupport::ScopedEnv machine("BENCHMARK_HOST");
    const testsupport::ScopedEnv display("DISPLAY");  // no bus is started for an X display either
    const testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/0");
    const testsupport::ScopedEnv sudoUid("SUDO_UID", std::to_string(uid));
    const testsupport::ScopedEnv sudoGid("SUDO_GID", std::to_string(gid));
    for (const char* address : {static_cast<const char*>(nullptr), "", "tcp:host=localhost,port=1"}) {
        SCOPED_TRACE(address ? std::string("DBUS_SESSION_BUS_ADDRESS=") + address : "no DBUS_SESSION_BUS_ADDRESS");
        const testsupport::ScopedEnv kept = address ? testsupport::ScopedEnv("DBUS_SESSION_BUS_ADDRESS", address)
                                                    : testsupport::ScopedEnv("DBUS_SESSION_BUS_ADDRESS");
        std::string error;
        const platform::ConnectionPtr connection = platform::MessageBus::Open(platform::MessageBus::Kind::Session, error);
        ASSERT_TRUE(connection) << error;
        // The bus itself says which account joined it.
        GError* raw = nullptr;
        GVariant* answer = g_dbus_connection_call_sync(
            connection.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "GetConnectionUnixUser", g_variant_new("(s)", g_dbus_connection_get_unique_name(connection.get())),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &raw);
        const platform::ErrorPtr failed(raw);
        ASSERT_NE(answer, nullptr) << failed->message;
        guint32 joined = 0;
        g_variant_get(answer, "(u)", &joined);
        g_variant_unref(answer);
        EXPECT_EQ(static_cast<long>(joined), uid);
        g_dbus_connection_close_sync(connection.get(), nullptr, nullptr);
    }
}


// Started with sudo, the program is root, and the desktop's session bus admits its user only.
TEST(PowerPlanEffect, UnderSudoTheIdleInhibitIsHeldOnTheDesktopUsersSessionBus)
{
    DesktopUsersBus bus;
    if (!bus.Why().empty())
        GTEST_SKIP() << bus.Why();
    ASSERT_TRUE(bus.Listening()) << "dbus-daemon did not start as uid " << bus.Uid();
    StandIns services("", bus.Address(), bus.Uid(), bus.Gid());
    ASSERT_TRUE(services.Ok()) << "the stand-in did not join the bus as uid " << bus.Uid();

    testsupport::LogCapture log;
    PowerPlanEffect::Begin();
    WritePlan(PowerSource::AC, 0, 0, std::nullopt);
    PowerPlanEffect::Follow();
    EXPECT_TRUE(PowerPlanEffect::HoldsIdleInhibit()) << log.Text();
    EXPECT_EQ(services.Snapshot().screenSaverInhibits.size(), 1u);
    EXPECT_EQ(geteuid(), 0u) << "the program is root again once connected";
    EXPECT_EQ(getegid(), 0u);

    // Given back with its cookie, by the connection that took it.
    PowerPlanEffect::End();
    EXPECT_FALSE(PowerPlanEffect::HoldsIdleInhibit());
    const StandIns::Calls calls = services.Snapshot();
    EXPECT_EQ(calls.unInhibits, std::vector<guint32>{41u});
    ASSERT_EQ(calls.screenSaverCallers.size(), 2u);
    EXPECT_EQ(calls.screenSaverCallers[0], calls.screenSaverCallers[1]);
}

TEST(PowerPlanEffect, AMachineWithoutBusesOrBacklightStillGetsItsDisplayTimeouts)
{
    ASSERT_TRUE(ScreenSaver::SetTimeout(300));
    PowerPlanEffect::Begin();
    WritePlan(PowerSource::AC, 0, 0, 50);
    PowerPlanEffect::Follow();
    EXPECT_FALSE(PowerPlanEffect::HoldsSleepLock());
    EXPECT_FALSE(PowerPlanEffect::HoldsIdleInhibit());
    EXPECT_EQ(ScreenSaverTimeout(), 0u);
    PowerPlanEffect::End();
    EXPECT_EQ(ScreenSaverTimeout(), 300u);
}

TEST(Backlight, TheFirmwareDeviceIsReadAsAPercentageAndWrittenWithinItsRange)
{
    EXPECT_FALSE(Backlight::Read().has_value());
    EXPECT_EQ(Backlight::Percent(), std::nullopt);
    EXPECT_FALSE(Backlight::WritePercent(50));

    WriteBacklight("acpi_video0", "firmware", 7, 15);
    WriteBacklight("intel_backlight", "raw", 19200, 19200);
    testsupport::WriteHostFile("sys/class/backlight/broken/max_brightness", "0\n");
    EXPECT_EQ(Backlight::Device(), testsupport::HostDir() + "/sys/class/backlight/acpi_video0");
    EXPECT_EQ(Backlight::Percent(), 47);  // 7 of 15, rounded

    struct Case {
        int percent;
        int64_t level;
    };
    for (const Case& c : {Case{0, 0}, Case{100, 15}, Case{50, 8}, Case{150, 15}, Case{-5, 0}}) {
        EXPECT_TRUE(Backlight::WritePercent(c.percent));
        EXPECT_EQ(Backlight::Read()->actual, c.level) << c.percent;
    }
    EXPECT_TRUE(Backlight::Write(99));
    EXPECT_EQ(testsupport::ReadFile(testsupport::HostDir() + "/sys/class/backlight/acpi_video0/brightness"), "15\n");
}
