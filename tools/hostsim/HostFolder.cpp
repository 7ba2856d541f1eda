/*
 * Lays out and updates a simulated machine's file tree under root_. Build keeps a copy of the
 * notebook and writes every fixed source file through Put. It adds the wired adapter's files only
 * when one is named. It then calls Restart to reset the state that a reboot loses, and SetPower to
 * start on AC with a full battery. Later calls to Restart or SetPower rewrite only their own
 * files. Both read the notebook_ copy, so without an earlier Build they use a default Notebook's
 * names and values. Put does every write: it creates the parent folders, then renames a finished
 * sibling file over the target.
 */
#include "HostFolder.h"

#include "Edid.h"

#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace hostsim {

namespace {

// One /proc/cpuinfo record. Build passes the same number as processor and core id, so its four
// calls describe four cores that all share physical id 0.
std::string CpuBlock(int processor, int core)
{
    return "processor\t: " + std::to_string(processor) +
           "\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i7-1165G7 @ 2.80GHz\n"
           "cpu MHz\t\t: 2803.000\nphysical id\t: 0\ncore id\t\t: " +
           std::to_string(core) + "\nflags\t\t: fpu vmx lm\n\n";
}

}  // namespace

// Writes one file, with the path taken relative to root_, and returns false with a message in
// error when it cannot.
bool HostFolder::Put(const std::string& relative, const std::string& content, std::string& error) const
{
    const fs::path path = Path(relative);
    std::error_code ec;
    // An error here is ignored. A folder that could not be made shows up below, when the write to
    // the .part file fails.
    fs::create_directories(path.parent_path(), ec);
    // Beside the target and renamed over it: the program reads these files while they change.
    const std::string part = path.string() + ".part";
    {
        // trunc discards any .part file left behind by an earlier failed write.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << content;
        // A failed open has already set the stream's failbit, so this one check covers both a
        // failed open and a failed write; the message names the .part file.
        if (!out.flush()) {
            error = "cannot write " + part;
            return false;
        }
    }
    // Within one file system, rename replaces the target in a single step, so a reader sees either
    // the old content or the new. On failure the .part file stays behind.
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool HostFolder::Build(const Notebook& notebook, std::string& error)
{
    // Stored first, because Restart and SetPower below take the names and values from notebook_.
    notebook_ = notebook;
    std::error_code ec;
    // create_directories reports no error when root_ already exists, so a rebuild over an old
    // folder goes ahead.
    fs::create_directories(root_, ec);
    if (ec) {
        error = "cannot make " + root_ + ": " + ec.message();
        return false;
    }
    const std::string dmi = "sys/class/dmi/id/";
    const std::string net = "sys/class/net/" + notebook.wireless + "/";
    // The wired adapter's link, routes and address; none without one.
    const bool wired = !notebook.wired.empty();
    // The wired adapter's two rows come before the wireless rows in proc/net/route. Without a
    // wired adapter, this string and the one below are empty, and the tables describe only the
    // wireless adapter.
    const std::string wiredRoutes =
        wired ? notebook.wired + "\t00000000\t0100000A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n" + notebook.wired +
                    "\t0000000A\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
              : std::string();
    // These lines go between the default-route line and the wireless lines of proc/net/fib_trie.
    const std::string wiredAddresses =
        wired ? "     |-- 10.0.0.0\n        /24 link UNICAST\n     |-- 10.0.0.23\n        /32 host LOCAL\n" : "";
    const std::string card = "sys/class/drm/card0/device/";
    // Each entry pairs a path relative to root_ with the file's whole content.
    const struct {
        std::string path;
        std::string content;
    } files[] = {
        {"etc/os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
                           "VERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\nID=debian\n"},
        {"etc/debian_version", "12.8\n"},
        {"proc/sys/kernel/ostype", "Linux\n"},
        {"proc/sys/kernel/osrelease", "6.1.0-28-amd64\n"},
        {"proc/sys/kernel/arch", "x86_64\n"},
        {"proc/sys/kernel/version", "#1 SMP PREEMPT_DYNAMIC Debian 6.1.119-1\n"},
        {"proc/sys/kernel/hostname", notebook.hostName + "\n"},
        {"proc/cpuinfo", CpuBlock(0, 0) + CpuBlock(1, 1) + CpuBlock(2, 2) + CpuBlock(3, 3)},
        {"sys/devices/system/cpu/cpu0/cpufreq/base_frequency", "2800000\n"},
        {"proc/meminfo", "MemTotal:       16252928 kB\nMemFree:         8000000 kB\n"
                         "MemAvailable:   12349568 kB\nSwapTotal:       1048576 kB\nSwapFree:        1048576 kB\n"},
        {"run/udev/data/+dmi:id", "E:MEMORY_DEVICE_0_PRESENT=1\nE:MEMORY_DEVICE_0_SIZE=8589934592\n"
                                  "E:MEMORY_DEVICE_0_SPEED_MTS=3200\nE:MEMORY_DEVICE_0_CONFIGURED_SPEED_MTS=3200\n"
                                  "E:MEMORY_DEVICE_1_PRESENT=1\nE:MEMORY_DEVICE_1_SIZE=8589934592\n"
                                  "E:MEMORY_DEVICE_1_SPEED_MTS=3200\nE:MEMORY_DEVICE_1_CONFIGURED_SPEED_MTS=3200\n"},
        {dmi + "bios_vendor", "Example Firmware Inc.\n"},
        {dmi + "bios_version", "1.14.2\n"},
        {dmi + "bios_date", "03/12/2024\n"},
        {dmi + "board_vendor", "Example Maker\n"},
        {dmi + "board_name", "NB-14 Mainboard\n"},
        {dmi + "board_version", "A01\n"},
        {dmi + "sys_vendor", "Example Maker\n"},
        {dmi + "product_name", "Example Notebook 14\n"},
        {dmi + "product_version", "1.0\n"},
        {dmi + "chassis_type", "10\n"},
        {"sys/firmware/efi/efivars/SecureBoot-8be4df61-93ca-11d2-aa0d-00e098032b8c",
         std::string("\x06\x00\x00\x00\x01", 5)},
        {"sys/power/state", "freeze mem disk\n"},
        {"sys/power/mem_sleep", "s2idle [deep]\n"},
        {"sys/block/nvme0n1/size", "1000215216\n"},
        {"sys/block/nvme0n1/removable", "0\n"},
        {"sys/block/nvme0n1/device/model", "Example NVMe SSD 512GB\n"},
        {"sys/block/nvme0n1/queue/write_cache", "write back\n"},
        {card + "vendor", "0x8086\n"},
        {card + "device", "0x9a49\n"},
        {card + "subsystem_vendor", "0x1028\n"},
        {card + "subsystem_device", "0x0a1f\n"},
        {card + "revision", "0x01\n"},
        {"sys/class/drm/card0-eDP-1/status", "connected\n"},
        {"sys/class/drm/card0-eDP-1/edid", Edid1080p()},
        // The wireless adapter: up, connected, with an address and a default route.
        {net + "type", "1\n"},
        {net + "ifindex", "3\n"},
        {net + "address", "3c:22:fb:12:34:56\n"},
        {net + "flags", "0x1003\n"},
        {net + "operstate", "up\n"},
        {net + "carrier", "1\n"},
        {net + "uevent", "DEVTYPE=wlan\nINTERFACE=" + notebook.wireless + "\nIFINDEX=3\n"},
        {net + "wireless/.present", ""},
        {net + "device/vendor", "0x8086\n"},
        {net + "device/device", "0xa0f0\n"},
        {"proc/net/fib_trie", "Main:\n  +-- 0.0.0.0/0 3 0 5\n" + wiredAddresses +
                                  "     |-- 192.168.1.0\n        /24 link UNICAST\n"
                                  "     |-- 192.168.1.42\n        /32 host LOCAL\n"},
        {"proc/net/route",
         "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n" + wiredRoutes +
             notebook.wireless + "\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n" +
             notebook.wireless + "\t0001A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n"},
        {"proc/modules", "i915 3239936 52 - Live 0x0000000000000000\niwlwifi 462848 1 - Live 0x0000000000000000\n"},
        // The battery: what the kernel's ACPI battery driver gives for an energy-reporting pack.
        {"sys/class/power_supply/" + notebook.battery + "/type", "Battery\n"},
        {"sys/class/power_supply/" + notebook.battery + "/present", "1\n"},
        {"sys/class/power_supply/" + notebook.battery + "/technology", "Li-ion\n"},
        {"sys/class/power_supply/" + notebook.battery + "/manufacturer", "Example Cells\n"},
        {"sys/class/power_supply/" + notebook.battery + "/model_name", "EX-4C52\n"},
        {"sys/class/power_supply/" + notebook.battery + "/serial_number", "4711\n"},
        {"sys/class/power_supply/" + notebook.battery + "/cycle_count", std::to_string(notebook.cycleCount) + "\n"},
        {"sys/class/power_supply/" + notebook.battery + "/voltage_min_design", "15400000\n"},
        {"sys/class/power_supply/" + notebook.battery + "/voltage_now", "17100000\n"},
        {"sys/class/power_supply/" + notebook.battery + "/energy_full_design",
         std::to_string(notebook.designedMWh * 1000) + "\n"},
        {"sys/class/power_supply/" + notebook.battery + "/energy_full", std::to_string(notebook.fullMWh * 1000) + "\n"},
        {"sys/class/power_supply/" + notebook.mains + "/type", "Mains\n"},
    };
    // Files are written in table order. The first failing Put stops Build with its message, and
    // the files written before it stay on disk.
    for (const auto& file : files)
        if (!Put(file.path, file.content, error))
            return false;
    // Written only when notebook.wired is not empty, so the adapter has no sys/class/net folder at
    // all otherwise.
    if (wired) {
        // An Intel Ethernet controller on the board, its cable in: up, with carrier.
        const std::string link = "sys/class/net/" + notebook.wired + "/";
        // Each name is relative to the adapter's folder in link.
        const struct {
            const char* name;
            std::string content;
        } wiredFiles[] = {
            {"type", "1\n"},
            {"ifindex", "2\n"},
            {"address", "8c:ec:4b:65:43:21\n"},
            {"flags", "0x1003\n"},
            {"operstate", "up\n"},
            {"carrier", "1\n"},
            {"speed", "1000\n"},
            {"uevent", "INTERFACE=" + notebook.wired + "\nIFINDEX=2\n"},
            {"device/vendor", "0x8086\n"},
            {"device/device", "0x15fc\n"},
        };
        for (const auto& file : wiredFiles)
            if (!Put(link + file.name, file.content, error))
                return false;
    }
    // Runs after all source files exist. It resets the firewall file, removes the state stores and
    // writes the screen saver time-out, so a rebuild over an old folder starts like a fresh boot.
    if (!Restart(error))
        return false;
    // These folders get no files here; they only need to exist. The first one that cannot be made
    // stops Build.
    for (const std::string& dir : {Home() + "/Desktop", Home() + "/.config", TempDir(), RuntimeDir()}) {
        fs::create_directories(dir, ec);
        if (ec) {
            error = "cannot make " + dir + ": " + ec.message();
            return false;
        }
    }
    // The runtime folder is private, as the session's is.
    chmod(RuntimeDir().c_str(), 0700);
    // Remaining energy equal to fullMWh on AC makes SetPower report Full, with capacity 100 and
    // power_now 0.
    return SetPower(true, notebook.fullMWh, 0, error);
}

bool HostFolder::Restart(std::string& error)
{
    // The firewall's table is HostFirewall's, the stores are the platform layer's
    // (HostMachineActions, ScreenSaver).
    std::error_code ec;
    // The firewall file is set back to open only if it already exists. A folder without one gets
    // none, and an error from exists counts as absent.
    if (fs::exists(Path("firewall"), ec) && !Put("firewall", "open\n", error))
        return false;
    // The kernel's table was never on disk: a change of it that the loss cut short leaves nothing.
    for (const auto& entry : fs::directory_iterator(root_, ec))
        if (platform::AtomicFile::IsTemporaryName(entry.path().filename().string(), "firewall"))
            fs::remove(entry.path(), ec);
    // Removing a store that is not there is no error: remove returns false and leaves ec clear.
    // Only a real failure, with ec set, stops Restart.
    for (const char* forgotten : {"store/network-disconnected", "store/dpms"})
        if (!fs::remove(Path(forgotten), ec) && ec) {
            error = "cannot remove " + Path(forgotten) + ": " + ec.message();
            return false;
        }
    // Rewritten from notebook_ on each restart, so the simulated X server comes back with the
    // time-out the notebook was built with.
    return Put("store/screensaver-timeout", std::to_string(notebook_.screenSaverSeconds) + "\n", error);
}

bool HostFolder::SetPower(bool acOnline, int64_t remainingMWh, int64_t powerMW, std::string& error)
{
    const std::string battery = "sys/class/power_supply/" + notebook_.battery + "/";
    // Full as soon as the remaining energy reaches fullMWh. On AC this picks Full rather than
    // Charging; off AC the status is Discharging at any charge.
    const bool full = remainingMWh >= notebook_.fullMWh;
    const std::string status = !acOnline ? "Discharging" : full ? "Full" : "Charging";
    // A whole percentage, rounded down: 25000 of 50000 gives 50, and 49999 gives 99. A fullMWh of
    // 0 or less gives 0 instead of dividing by zero.
    const int64_t capacity = notebook_.fullMWh > 0 ? remainingMWh * 100 / notebook_.fullMWh : 0;
    // The files take micro-units, so mWh and mW are multiplied by 1000: 50000 mWh is written as
    // 50000000. power_now is 0 while on AC. The chain stops at the first failing Put, and the
    // files written before it keep their new values.
    return Put(battery + "energy_now", std::to_string(remainingMWh * 1000) + "\n", error) &&
           Put(battery + "power_now", std::to_string(acOnline ? 0 : powerMW * 1000) + "\n", error) &&
           Put(battery + "capacity", std::to_string(capacity) + "\n", error) &&
           Put(battery + "status", status + "\n", error) &&
           Put("sys/class/power_supply/" + notebook_.mains + "/online", acOnline ? "1\n" : "0\n", error);
}

}  // namespace hostsim
