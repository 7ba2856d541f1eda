#pragma once

// Message buses of a test's own, where the host folder's buses are: the machine's buses are
// never reached. With the dconf service on the desktop's session bus, the desktop's settings
// live in the host folder too.

#include "support/TestSupport.h"

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

/// A dbus-daemon of the test's own, listening where the host folder's buses are
/// ("<host>/run/dbus/system_bus_socket", "<host>/run/user/bus"), or at absolute paths that only
/// a mount namespace of the test's own holds. Run as another account (uid), it admits that
/// account only, as a desktop user's session bus does.
class PrivateBus {
public:
    struct Options {
        std::vector<std::string> sockets;
        long uid = -1;
        long gid = -1;
        std::string serviceDir;                // the folder of the services the bus starts on demand, if any
        std::vector<std::string> environment;  // "NAME=value" for the daemon and the services it starts
    };

    explicit PrivateBus(const std::vector<std::string>& sockets = {"run/dbus/system_bus_socket", "run/user/bus"},
                        long uid = -1, long gid = -1);
    explicit PrivateBus(const Options& options);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool Listening() const { return pid_ > 0 && !address_.empty(); }

    std::string SocketAddress(const std::string& relative) const;

private:
    pid_t pid_ = -1;
    std::string address_;
};

/// A host folder that another account can reach (the tests' own folders are private to this
/// one), for the life of the object.
class SharedHost {
public:
    SharedHost();
    ~SharedHost();
    SharedHost(const SharedHost&) = delete;
    SharedHost& operator=(const SharedHost&) = delete;

    bool Ok() const { return !folder_.empty(); }

private:
    std::string folder_;
    std::unique_ptr<ScopedEnv> env_;
};

/// A session bus that belongs to another account ("nobody"), standing for the desktop's user of
/// a program started with sudo (SUDO_UID names it), in a host folder that account can reach.
/// Why() says why there is none where such a test cannot run.
///
/// With Services::Dconf the bus starts the system's dconf service on demand, as that account,
/// keeping the user's settings in "<host>/home/.config/dconf/user".
class DesktopUsersBus {
public:
    enum class Services { None, Dconf };

    explicit DesktopUsersBus(Services services = Services::None);
    ~DesktopUsersBus();

    const std::string& Why() const { return why_; }
    bool Listening() const { return bus_ && bus_->Listening(); }
    std::string Address() const { return bus_->SocketAddress("run/user/bus"); }
    long Uid() const { return uid_; }
    long Gid() const { return gid_; }

    /// The machine restarts: the bus ends, and with it every service it started, and a new bus
    /// starts in its place. What is on disk stays.
    void Restart();

    /// What dconf's own command-line client reads for a key in the user's database: the value's
    /// text, or "" for a key the user never set.
    std::string DconfRead(const std::string& key) const;

    /// Writes a key as dconf's own client does (through the service), as the desktop's user.
    bool DconfWrite(const std::string& key, const std::string& value) const;

private:
    void Start();
    std::vector<std::string> DconfEnvironment() const;

    std::string why_;
    long uid_ = -1;
    long gid_ = -1;
    Services services_;
    SharedHost host_;
    std::vector<std::unique_ptr<ScopedEnv>> sudo_;
    std::unique_ptr<PrivateBus> bus_;
};

}  // namespace testsupport
