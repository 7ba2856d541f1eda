/*
 * Tests how MessageBus reads D-Bus addresses and how it keeps to the host folder's own buses.
 * UnixSockets keeps only unix: entries with a path or abstract key, decodes percent escapes and
 * marks abstract names with a leading @. With a host folder, neither bus kind is present or
 * opened, even when its name there is a symlink to a real socket outside.
 */
#include "platform/MessageBus.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using platform::MessageBus;

TEST(MessageBus, TheUnixSocketsOfAnAddressAreReadWithTheirEscapes)
{
    struct Case {
        const char* address;
        std::vector<std::string> sockets;
    };
    // In the third case, entries split on ';' and the tcp one is skipped. The keys of an entry may
    // come in any order, and %20 and %2C decode to a space and a comma, giving "/a b,". A cut or
    // non-hex escape yields nothing, as does a unix entry without path or abstract.
    const Case cases[] = {
        {"unix:path=/run/user/1000/bus", {"/run/user/1000/bus"}},
        {"unix:abstract=/tmp/dbus-AbC,guid=0123", {"@/tmp/dbus-AbC"}},
        {"tcp:host=localhost,port=1;unix:guid=7,path=/a%20b%2C", {"/a b,"}},
        {"unix:path=/first;autolaunch:;unix:path=/second", {"/first", "/second"}},
        {"unix:path=/cut%2", {}},
        {"unix:path=/odd%zz", {}},
        {"unix:guid=1", {}},
        {"unixexec:path=/bin/sh", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageBus::UnixSockets(c.address), c.sockets) << c.address;
}

// A name in the host folder that leads elsewhere (here to a socket outside it, as a link to the
// machine's bus would) is no bus of the simulated machine.
TEST(MessageBus, AHostFoldersBusIsASocketOfItsOwnNeverALinkOut)
{
    const std::string outside = testsupport::MakeTempDir("outside") + "/socket";
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    outside.copy(address.sun_path, sizeof address.sun_path - 1);
    // Binding creates a real socket file at outside for the links below to point to.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    // Before any link exists, both kinds are absent and Open's error names BENCHMARK_HOST.
    for (const auto kind : {MessageBus::Kind::System, MessageBus::Kind::Session}) {
        std::string error;
        EXPECT_FALSE(MessageBus::Present(kind));
        EXPECT_FALSE(MessageBus::Open(kind, error));
        EXPECT_NE(error.find("BENCHMARK_HOST names a simulated machine without it"), std::string::npos) << error;
    }
    const std::string host = testsupport::HostDir();
    // The system and session bus names in the host folder become symlinks to the outside socket,
    // and the checks below must still fail.
    for (const char* name : {"/run/dbus/system_bus_socket", "/run/user/bus"}) {
        std::filesystem::create_directories(std::filesystem::path(host + name).parent_path());
        std::filesystem::create_symlink(outside, host + name);
    }
    for (const auto kind : {MessageBus::Kind::System, MessageBus::Kind::Session}) {
        std::string error;
        EXPECT_FALSE(MessageBus::Present(kind));
        EXPECT_FALSE(MessageBus::Open(kind, error));
        EXPECT_NE(error.find("without it"), std::string::npos) << error;
    }
    close(fd);
}
