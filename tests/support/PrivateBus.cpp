/*
 * Runs throwaway dbus-daemon processes for tests, and command-line tools against them. PrivateBus
 * writes a session-bus config, spawns the daemon (under another uid via setpriv when asked) and
 * reads its address from a pipe; its destructor terminates the daemon. SharedHost makes a
 * temporary folder that other accounts can traverse and points BENCHMARK_HOST at its host
 * subfolder. DesktopUsersBus combines them into a bus owned by 'nobody' and records in why_ any
 * reason it cannot. For Dconf it also prepares a home, a service file and a profile.
 */
#include "support/PrivateBus.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

extern char** environ;

namespace testsupport {

namespace {

// This process's environment with the given "NAME=value" entries put in (replacing same names).
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& entries)
{
    std::map<std::string, std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        // Keyed by the text before the first '=' but storing the whole entry, so a later entry of
        // the same name, such as one from entries, replaces the inherited one.
        variables[text.substr(0, text.find('='))] = text;
    }
    for (const std::string& entry : entries)
        variables[entry.substr(0, entry.find('='))] = entry;
    std::vector<std::string> environment;
    for (const auto& [name, entry] : variables)
        environment.push_back(entry);
    return environment;
}

// The pointers alias the buffers in strings, so strings must outlive them and stay unmodified; the
// trailing nullptr ends the array as argv and envp require.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs a program to its end with the given environment; its exit status (-1 when it could not
// run) and what it wrote on standard output.
int RunProgram(std::vector<std::string> args, std::vector<std::string> environment, std::string& output)
{
    output.clear();
    int fds[2];
    // O_CLOEXEC keeps the pipe out of the child except for the copy on its standard output, so
    // after close(fds[1]) the child holds the only writer.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(environment);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char buffer[256];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(got));
    close(fds[0]);
    int status = 0;
    // A failed spawn or wait gives -1, and so, below, does a child that ended by a signal.
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

}  // namespace

PrivateBus::PrivateBus(const std::vector<std::string>& sockets, long uid, long gid)
    : PrivateBus(Options{sockets, uid, gid, {}, {}})
{
}

PrivateBus::PrivateBus(const Options& options)
{
    const std::string host = HostDir();
    std::string listens;
    std::string folder;
    for (const std::string& socket : options.sockets) {
        // Relative sockets go under the host folder, e.g. run/user/bus becomes
        // <host>/run/user/bus.
        const std::string path = socket[0] == '/' ? socket : host + "/" + socket;
        folder = std::filesystem::path(path).parent_path();
        std::filesystem::create_directories(folder);
        // The daemon's account must own the socket's folder to create the socket there; on failure
        // the constructor returns without spawning anything, leaving address_ empty.
        if (options.uid >= 0 &&
            chown(folder.c_str(), static_cast<uid_t>(options.uid), static_cast<gid_t>(options.gid)) != 0)
            return;
        listens += "  <listen>unix:path=" + path + "</listen>\n";
    }
    if (!options.serviceDir.empty())
        listens += "  <servicedir>" + options.serviceDir + "</servicedir>\n";
    // Where the daemon's account can read it: beside the host folder, or beside its socket.
    const std::string config = WriteFile(
        (options.sockets[0][0] == '/' ? folder : std::filesystem::path(host).parent_path().string()) + "/bus.conf",
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>session</type>\n" + listens +
        "  <auth>EXTERNAL</auth>\n"
        "  <policy context=\"default\">\n"
        "    <allow send_destination=\"*\"/>\n"
        "    <allow receive_sender=\"*\"/>\n"
        "    <allow own=\"*\"/>\n"
        "  </policy>\n"
        "</busconfig>\n");
    chmod(config.c_str(), 0644);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // fd 3 in the child is the pipe's write end, which --print-address=3 below relies on.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    std::vector<std::string> args;
    // setpriv switches to the given uid and gid, dropping supplementary groups, then runs
    // dbus-daemon.
    if (options.uid >= 0)
        args = {"setpriv", "--reuid=" + std::to_string(options.uid), "--regid=" + std::to_string(options.gid),
                "--clear-groups", "--"};
    for (const std::string& arg : {std::string("dbus-daemon"), "--config-file=" + config, std::string("--nofork"),
                                   std::string("--print-address=3")})
        args.push_back(arg);
    std::vector<char*> argv = Pointers(args);
    std::vector<std::string> environment = EnvironmentWith(options.environment);
    std::vector<char*> envp = Pointers(environment);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // The daemon prints its address once it listens on every socket.
    char c = 0;
    // Blocks until the first newline; if the daemon dies first, end of file ends the loop with
    // address_ empty or partial.
    while (read(fds[0], &c, 1) == 1) {
        if (c == '\n')
            break;
        address_ += c;
    }
    close(fds[0]);
}

PrivateBus::~PrivateBus()
{
    if (pid_ > 0) {
        // Waiting reaps the daemon, so the new daemon in Restart starts only after the old one has
        // exited.
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

std::string PrivateBus::SocketAddress(const std::string& relative) const
{
    return "unix:path=" + HostDir() + "/" + relative;
}

SharedHost::SharedHost()
{
    // Takes the first of /dev/shm and /tmp that is a folder others may traverse; if neither works,
    // folder_ stays empty and no variable is set.
    for (const char* base : {"/dev/shm", "/tmp"}) {
        struct stat info {};
        if (stat(base, &info) != 0 || !S_ISDIR(info.st_mode) || !(info.st_mode & S_IXOTH))
            continue;
        std::string folder = std::string(base) + "/sorvane-bus-XXXXXX";
        // mkdtemp fills in the X's with a unique suffix; mode 0711 lets other accounts pass
        // through without listing the folder.
        if (!mkdtemp(folder.data()) || chmod(folder.c_str(), 0711) != 0)
            continue;
        folder_ = folder;
        std::filesystem::create_directories(folder + "/host");
        chmod((folder + "/host").c_str(), 0755);
        env_ = std::make_unique<ScopedEnv>("BENCHMARK_HOST", folder + "/host");
        return;
    }
}

SharedHost::~SharedHost()
{
    // The variable is released before the folder it names is removed.
    env_.reset();
    std::error_code ec;
    if (!folder_.empty())
        std::filesystem::remove_all(folder_, ec);
}

DesktopUsersBus::DesktopUsersBus(Services services) : services_(services)
{
    const passwd* account = getpwnam("nobody");
    // The checks run in order and keep the first failure in why_; any failure returns before
    // SUDO_* are set or a bus starts.
    if (geteuid() != 0) {
        why_ = "only root can start a bus that belongs to another account";
    } else if (!account || account->pw_uid == 0) {
        why_ = "no account 'nobody' to own the session bus";
    } else {
        uid_ = static_cast<long>(account->pw_uid);
        gid_ = static_cast<long>(account->pw_gid);
        if (!host_.Ok())
            why_ = "no temporary folder that another account can reach (/dev/shm, /tmp)";
    }
    if (!why_.empty())
        return;
    sudo_.push_back(std::make_unique<ScopedEnv>("SUDO_UID", std::to_string(uid_)));
    sudo_.push_back(std::make_unique<ScopedEnv>("SUDO_GID", std::to_string(gid_)));
    if (services_ == Services::Dconf) {
        // The user's home, and the service's own description without its systemd unit (this
        // bus starts services itself).
        const std::string host = HostDir();
        // A chown failure only sets why_; the remaining setup and Start still run.
        for (const std::string& folder : {host + "/home", host + "/home/.config"}) {
            std::filesystem::create_directories(folder);
            if (chown(folder.c_str(), static_cast<uid_t>(uid_), static_cast<gid_t>(gid_)) != 0)
                why_ = "the user's home cannot be given to uid " + std::to_string(uid_);
        }
        std::ifstream installed("/usr/share/dbus-1/services/ca.desrt.dconf.service");
        std::string service;
        // Copies the installed dconf service file without its SystemdService= lines, so this bus
        // activates the service itself; a missing file gives an empty one.
        for (std::string line; std::getline(installed, line);)
            if (line.rfind("SystemdService=", 0) != 0)
                service += line + "\n";
        WriteFile(host + "/services/ca.desrt.dconf.service", service);
        WriteFile(host + "/dconf-profile", "user-db:user\n");
        for (const char* file : {"/services", "/services/ca.desrt.dconf.service", "/dconf-profile"})
            chmod((host + file).c_str(), std::string(file) == "/services" ? 0755 : 0644);
    }
    Start();
}

DesktopUsersBus::~DesktopUsersBus() = default;

std::vector<std::string> DesktopUsersBus::DconfEnvironment() const
{
    const std::string host = HostDir();
    return {"HOME=" + host + "/home", "XDG_CONFIG_HOME=" + host + "/home/.config",
            "XDG_RUNTIME_DIR=" + host + "/run/user", "DCONF_PROFILE=" + host + "/dconf-profile"};
}

void DesktopUsersBus::Start()
{
    PrivateBus::Options options;
    // Relative, so the socket lands at <host>/run/user/bus, the XDG_RUNTIME_DIR given to dconf.
    options.sockets = {"run/user/bus"};
    options.uid = uid_;
    options.gid = gid_;
    if (services_ == Services::Dconf) {
        options.serviceDir = HostDir() + "/services";
        options.environment = DconfEnvironment();
    }
    bus_ = std::make_unique<PrivateBus>(options);
}

void DesktopUsersBus::Restart()
{
    // Destroying the old bus stops it before the new one binds the same socket.
    bus_.reset();
    Start();
}

std::string DesktopUsersBus::DconfRead(const std::string& key) const
{
    // A reader opens its own flag file in the runtime folder: root's stays out of the user's.
    const std::string runtime = MakeTempDir("dconf-reader");
    // Only XDG_RUNTIME_DIR is swapped for a fresh folder; unlike in DconfWrite, no bus address is
    // added.
    std::vector<std::string> environment = EnvironmentWith(DconfEnvironment());
    for (std::string& entry : environment)
        if (entry.rfind("XDG_RUNTIME_DIR=", 0) == 0)
            entry = "XDG_RUNTIME_DIR=" + runtime;
    std::string output;
    if (RunProgram({"dconf", "read", key}, environment, output) != 0)
        return "(dconf read failed)";
    return Trimmed(output);
}

bool DesktopUsersBus::DconfWrite(const std::string& key, const std::string& value) const
{
    std::vector<std::string> environment = DconfEnvironment();
    environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + Address());
    std::string output;
    // True only when dconf write, run as the bus's account and pointed at this bus, exits with 0.
    return RunProgram({"setpriv", "--reuid=" + std::to_string(uid_), "--regid=" + std::to_string(gid_),
                       "--clear-groups", "--", "dconf", "write", key, value},
                      EnvironmentWith(environment), output) == 0;
}

}  // namespace testsupport
