#include "platform/HostMachineActions.h"

#include "platform/AtomicFile.h"
#include "platform/HostFirewall.h"
#include "platform/HostPaths.h"
#include "platform/HostSleepNotifier.h"
#include "platform/SysFiles.h"
#include "platform/UniqueFd.h"

#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

std::string Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

std::string NowUtc()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm utc{};
    gmtime_r(&now.tv_sec, &utc);
    char text[40];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%03ldZ", now.tv_nsec / 1000000);
    return text;
}

std::string FormatUtc(const UtcTime& t)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return text;
}

void ExitLikeShutdown()
{
    // The real machine stops the program without letting it clean up; only what was stored
    // before survives. Buffered output is written first so the logs are complete.
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace

HostMachineActions::HostMachineActions(EndProcess endProcess, PlaySleep playSleep)
    : endProcess_(endProcess ? std::move(endProcess) : EndProcess(ExitLikeShutdown)),
      playSleep_(playSleep ? std::move(playSleep) : PlaySleep(PlaySuspendAndResume))
{
}

void HostMachineActions::PlaySuspendAndResume()
{
    // Both lines go into the FIFO now; the listener reads them from its event loop once the
    // caller is back there, which is where logind's signals would reach it too.
    if (!HostSleepNotifier::Trigger(SleepNotice::Suspending) ||
        !HostSleepNotifier::Trigger(SleepNotice::Resumed))
        wxLogWarning("HostMachineActions::PlaySuspendAndResume: nobody listens for sleep notices on %s",
                     wxString::FromUTF8(HostSleepNotifier::FifoPath()));
}

std::string HostMachineActions::RecordPath()
{
    return HostPaths::Source("actions.log");
}

std::string HostMachineActions::RecordLine(const char* action, std::initializer_list<std::string> arguments)
{
    std::string line = NowUtc() + "\t" + action;
    for (const auto& argument : arguments)
        line += "\t" + Escape(argument);
    return line + "\n";
}

bool HostMachineActions::Record(const char* action, std::initializer_list<std::string> arguments)
{
    const std::string line = RecordLine(action, arguments);

    const std::string path = RecordPath();
    // One write on an appending descriptor keeps lines whole even when a script of the run
    // records at the same time; fsync makes the line survive the process ending right after.
    UniqueFd fd(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    bool ok = fd && AtomicFile::WriteAll(fd.Get(), line.data(), line.size()) && fsync(fd.Get()) == 0;
    const int error = errno;
    if (fd.Close() != 0)
        ok = false;
    if (!ok) {
        wxLogError("HostMachineActions::Record: cannot record '%s' in %s: %s", action,
                   wxString::FromUTF8(path), wxString::FromUTF8(std::strerror(error)));
        return false;
    }
    wxLogVerbose("HostMachineActions::Record: %s", wxString::FromUTF8(line.substr(0, line.size() - 1)));
    return true;
}

bool HostMachineActions::RecordAndEnd(const char* action)
{
    // Without the record the simulator could not tell a reboot from a crash, so a request that
    // cannot be recorded fails like a refused one and the process goes on.
    if (!Record(action, {}))
        return false;
    endProcess_();
    return true;
}

bool HostMachineActions::Reboot()
{
    return RecordAndEnd("reboot");
}

bool HostMachineActions::PowerOff()
{
    return RecordAndEnd("poweroff");
}

bool HostMachineActions::CanSuspend()
{
    std::istringstream states(SysFiles::ReadLine(HostPaths::Source("sys/power/state")).value_or(""));
    std::string state;
    while (states >> state)
        if (state == "mem")
            return true;
    return false;
}

WakeAlarmResult HostMachineActions::SetWakeAlarm(uint32_t seconds)
{
    return Record("wakealarm", {std::to_string(seconds)}) ? WakeAlarmResult::Set : WakeAlarmResult::NotSet;
}

bool HostMachineActions::Suspend()
{
    if (!Record("suspend", {}))
        return false;
    playSleep_();
    return true;
}

std::string HostMachineActions::DisconnectedPath()
{
    return HostPaths::Store("network-disconnected");
}

std::vector<std::string> HostMachineActions::Disconnected()
{
    std::string text, error;
    bool exists = false;
    std::vector<std::string> names;
    if (!AtomicFile::Read(DisconnectedPath(), text, exists, error)) {
        wxLogError("HostMachineActions::Disconnected: %s", wxString::FromUTF8(error));
        return names;
    }
    std::istringstream lines(text);
    for (std::string name; std::getline(lines, name);)
        if (!name.empty())
            names.push_back(name);
    return names;
}

bool HostMachineActions::SetNetworkAdapterEnabled(const std::string& adapter, bool enabled)
{
    // NetworkManager's own state first, as nmcli returns once the device has changed.
    std::vector<std::string> names = Disconnected();
    names.erase(std::remove(names.begin(), names.end(), adapter), names.end());
    if (!enabled)
        names.push_back(adapter);
    std::string text, error;
    for (const std::string& name : names)
        text += name + "\n";
    const bool stored = names.empty() ? ::unlink(DisconnectedPath().c_str()) == 0 || errno == ENOENT
                                      : AtomicFile::MakeFolders(HostPaths::StoreDir(), error) &&
                                            AtomicFile::Write(DisconnectedPath(), text, error);
    if (!stored) {
        wxLogError("HostMachineActions::SetNetworkAdapterEnabled: %s",
                   wxString::FromUTF8(error.empty() ? std::strerror(errno) : error));
        return false;
    }
    return Record("network", {adapter, enabled ? "on" : "off"});
}

bool HostMachineActions::SetFirewallBlocking(bool block)
{
    // The host's firewall keeps the flag that a later restore checks, and records the request.
    return HostFirewall().SetBlocking(block);
}

bool HostMachineActions::SetServiceStartType(const std::string& service, const std::string& startType)
{
    return Record("service-start-type", {service, startType});
}

bool HostMachineActions::SetServiceRunning(const std::string& service, bool running)
{
    return Record("service", {service, running ? "start" : "stop"});
}

bool HostMachineActions::SetSystemClock(const UtcTime& time)
{
    if (!time.IsValid()) {
        wxLogVerbose("HostMachineActions::SetSystemClock: %s is not a valid time",
                     wxString::FromUTF8(FormatUtc(time)));
        return false;
    }
    return Record("clock", {FormatUtc(time)});
}

bool HostMachineActions::BlockInput(bool block)
{
    return Record("input", {block ? "block" : "unblock"});
}

bool HostMachineActions::SetDisplayPower(bool on)
{
    return Record("display", {on ? "on" : "off"});
}

bool HostMachineActions::SetDisplayIdleTimeout(uint32_t seconds)
{
    return Record("display-timeout", {std::to_string(seconds)});
}

bool HostMachineActions::MovePointer(int32_t dx, int32_t dy)
{
    return Record("pointer", {std::to_string(dx), std::to_string(dy)});
}

bool HostMachineActions::AnnounceUnplugRequest()
{
    return Record("unplug-request", {});
}

}  // namespace platform
