#pragma once

#include <cstdint>
#include <string>

namespace hostsim {

/// The notebook that a host folder simulates.
struct Notebook {
    std::string hostName = "notebook";
    std::string battery = "BAT0";       ///< power_supply name of the battery
    std::string mains = "AC";           ///< power_supply name of the AC adapter
    std::string wireless = "wlp2s0";    ///< the wireless adapter, connected through a gateway
    std::string wired = "enp0s31f6";    ///< a wired adapter with a cable in, connected too; empty: none
    uint32_t screenSaverSeconds = 600;  ///< the X server's screen saver time-out as the session starts it
    int64_t designedMWh = 52000;
    int64_t fullMWh = 50000;            ///< what a full charge holds today
    int64_t cycleCount = 87;
};

/// A host folder (BENCHMARK_HOST) laid out as the kernel lays out the machine's sources: DMI
/// facts, os-release, processor and memory, an NVMe disk, a display panel, a wireless and a
/// wired adapter each with its address and gateway, an energy-reporting battery and an AC
/// adapter; the X server's screen saver and DPMS settings as the session starts them; beside
/// them the user's home (with its desktop), a runtime folder and a temporary folder. Nothing of
/// the real machine is read or written.
class HostFolder {
public:
    explicit HostFolder(std::string root) : root_(std::move(root)) {}

    /// Writes the notebook's files, on AC with a full battery; false with the reason in error.
    bool Build(const Notebook& notebook, std::string& error);

    /// Sets what the power supply says: AC online or not, the battery's remaining energy, and
    /// the drain while on battery. Each file is replaced whole, so a reader never sees half a
    /// value.
    bool SetPower(bool acOnline, int64_t remainingMWh, int64_t powerMW, std::string& error);

    /// The machine starts again (after a restart, a power-off or a power loss) and has forgotten
    /// what only the running kernel, NetworkManager and the X server held: the firewall's table
    /// is gone (the host folder's file "firewall" says open, and no temporary file of a change
    /// to it is left), NetworkManager connects every device it had taken off its network (its
    /// store "network-disconnected" goes), and the X server starts with the screen saver and
    /// DPMS settings the notebook was built with. Locks die with the processes that held them;
    /// files on disk stay as they were.
    bool Restart(std::string& error);

    const std::string& Root() const { return root_; }
    std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
    std::string Home() const { return Path("home"); }
    std::string RuntimeDir() const { return Path("run/user"); }
    std::string TempDir() const { return Path("tmp"); }
    std::string Desktop() const { return Path("home/Desktop"); }

private:
    bool Put(const std::string& relative, const std::string& content, std::string& error) const;

    std::string root_;
    Notebook notebook_;
};

}  // namespace hostsim
