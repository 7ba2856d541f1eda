#include "platform/Backlight.h"
#include "platform/PowerPlanEffect.h"
#include "platform/PowerSchemeStore.h"
#include "platform/ScreenSaver.h"

#include "support/TestSupport.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using platform::Backlight;
using platform::PowerPlanEffect;
using platform::PowerSchemeStore;
using platform::PowerSource;
using platform::ScreenSaver;

namespace {

// A dbus-daemon of the test's own, listening where the host folder's system and session buses
// are ("<host>/run/dbus/system_bus_socket", "<host>/run/user/bus"): the machine's buses are
// never reached.
class PrivateBus {
public:
    PrivateBus()
    {
        const std::string host = testsupport::HostDir();
        testsupport::WriteFile(host + "/run/dbus/.keep", "");
        testsupport::WriteFile(host + "/run/user/.keep", "");
        const std::string config = testsupport::WriteFile(
            testsupport::ScratchDir() + "/bus.conf",
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig>\n"
            "  <type>session</type>\n"
            "  <listen>unix:path=" + host + "/run/dbus/system_bus_socket</listen>\n"
            "  <listen>unix:path=" + host + "/run/user/bus</listen>\n"
            "  <auth>EXTERNAL</auth>\n"
            "  <policy context=\"default\">\n"
            "    <allow send_destination=\"*\"/>\n"
            "    <allow receive_sender=\"*\"/>\n"
            "    <allow own=\"*\"/>\n"
            "  </policy>\n"
            "</busconfig>\n");
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        std::string configArg = "--config-file=" + config;
        std::vector<char*> argv = {const_cast<char*>("dbus-daemon"), configArg.data(),
                                   const_cast<char*>("--nofork"), const_cast<char*>("--print-address=3"),
                                   nullptr};
        if (posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        // The daemon prints its address once it listens on every socket.
        char c = 0;
        while (read(fds[0], &c, 1) == 1) {
            if (c == '\n')
                break;
            address_ += c;
        }
        close(fds[0]);
    }

    ~PrivateBus()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

    bool Listening() const { return pid_ > 0 && !address_.empty(); }

    std::string SocketAddress(const std::string& relative) const
    {
        return "unix:path=" + testsupport::HostDir() + "/" + relative;
    }

private:
    pid_t pid_ = -1;
    std::string address_;
};

// Stand-ins for logind's Manager.Inhibit and the session's org.freedesktop.ScreenSaver, served
// on a thread of their own (the program's calls wait for their answers).
class StandIns {
public:
    struct Calls {
        std::vector<std::string> inhibits;  // logind's arguments, joined with "|"
        std::vector<guint32> screenSaverInhibits;
        std::vector<guint32> unInhibits;
        int lockEnd = -1;  // our end of the last lock's pipe
    };

    StandIns(const std::string& systemAddress, const std::string& sessionAddress)
    {
        std::promise<bool> ready;
        std::future<bool> started = ready.get_future();
        thread_ = std::thread([&] { Serve(systemAddress, sessionAddress, ready); });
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

    static GDBusConnection* Connect(const std::string& address, const char* name)
    {
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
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
            self->calls_.screenSaverInhibits.push_back(41);
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 41u));
        } else {
            guint32 cookie = 0;
            g_variant_get(parameters, "(u)", &cookie);
            self->calls_.unInhibits.push_back(cookie);
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
    }

    void Serve(const std::string& systemAddress, const std::string& sessionAddress, std::promise<bool>& ready)
    {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        GDBusConnection* system = Connect(systemAddress, "org.freedesktop.login1");
        GDBusConnection* session = Connect(sessionAddress, "org.freedesktop.ScreenSaver");
        GDBusNodeInfo* logind = g_dbus_node_info_new_for_xml(kLogind, nullptr);
        GDBusNodeInfo* saver = g_dbus_node_info_new_for_xml(kScreenSaver, nullptr);
        static const GDBusInterfaceVTable vtable = {&StandIns::OnCall, nullptr, nullptr, {}};
        const bool ok = system && session &&
                        g_dbus_connection_register_object(system, "/org/freedesktop/login1", logind->interfaces[0],
                                                          &vtable, this, nullptr, nullptr) > 0 &&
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
