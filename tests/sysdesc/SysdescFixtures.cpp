/*
 * Builds three simulated Linux machines by writing, through WriteHostFile, the procfs, sysfs,
 * os-release, udev and efivars files that the description writer reads below
 * testsupport::HostDir(). Each Write function is made of the small helpers below. The helpers only
 * add or overwrite files and never clear the folder, so a caller that builds several machines in
 * one folder must remove it in between. RunWriter then runs the writer program with "/nfo" over
 * that folder and returns its exit status. Most literal values are chosen to give report texts
 * that the tests compare exactly.
 */
#include "sysdesc/SysdescFixtures.h"

#include "support/HostFixtures.h"
#include "support/TestSupport.h"
#include "platform/Process.h"
#include "Edid.h"

#include <filesystem>
#include <string>

using testsupport::WriteHostFile;

namespace sysdesc_test {

// Shared with the tests, which expect the BIOS Version/Date row as this text, then " 1.21.0,
// 10/24/2023".
const char* const kNotebookBiosVendor = "R&D <Lab> Zürich & Söhne";

namespace {

// Parent folders are created first. std::filesystem::create_symlink throws when the link already
// exists, so a machine with a link can be written only once per folder.
void Link(const std::string& relative, const std::string& target)
{
    const std::filesystem::path path = testsupport::HostDir() + "/" + relative;
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::create_symlink(target, path);
}

// Every machine gets the same Debian 12.8 facts and kernel release; only the host name differs.
void OsFacts(const std::string& hostName)
{
    WriteHostFile("etc/os-release",
                  "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
                  "VERSION_ID=\"12\"\nID=debian\n");
    WriteHostFile("etc/debian_version", "12.8\n");
    WriteHostFile("proc/sys/kernel/osrelease", "6.1.0-28-amd64\n");
    WriteHostFile("proc/sys/kernel/version", "#1 SMP PREEMPT_DYNAMIC Debian 6.1.119-1\n");
    WriteHostFile("proc/sys/kernel/hostname", hostName + "\n");
}

// Each block claims GenuineIntel, cpu MHz 2112 and physical id 0 whatever the model, so cores are
// told apart only by core id. The notebook's ids 0,1,0,1 give 2 cores over 4 blocks.
std::string CpuBlock(int processor, const std::string& model, int core, const std::string& flags)
{
    return "processor\t: " + std::to_string(processor) + "\nvendor_id\t: GenuineIntel\n" +
           "model name\t: " + model + "\ncpu MHz\t\t: 2112.000\nphysical id\t: 0\n" +
           "core id\t\t: " + std::to_string(core) + "\nflags\t\t: " + flags + "\n\n";
}

// Sizes are in kB; swap is always entirely free, and MemFree is fixed at 1000.
void MemInfo(const char* total, const char* available, const char* swap)
{
    WriteHostFile("proc/meminfo", std::string("MemTotal:       ") + total + " kB\nMemFree:         1000 kB\n" +
                                      "MemAvailable:   " + available + " kB\nSwapTotal:      " + swap +
                                      " kB\nSwapFree:       " + swap + " kB\n");
}

void Dmi(const std::string& name, const std::string& value)
{
    WriteHostFile("sys/class/dmi/id/" + name, value + "\n");
}

// Size is in 512-byte sectors. The vendor and write_cache files are written only when given, so an
// empty cache leaves no write-cache policy to read. The tests expect "write back" as Enabled and
// "write through" as Disabled.
void Disk(const std::string& name, long long sectors, const std::string& model, bool removable,
          const std::string& cache, const std::string& vendor = std::string())
{
    WriteHostFile("sys/block/" + name + "/size", std::to_string(sectors) + "\n");
    WriteHostFile("sys/block/" + name + "/removable", removable ? "1\n" : "0\n");
    WriteHostFile("sys/block/" + name + "/device/model", model + "\n");
    if (!vendor.empty())
        WriteHostFile("sys/block/" + name + "/device/vendor", vendor + "\n");
    if (!cache.empty())
        WriteHostFile("sys/block/" + name + "/queue/write_cache", cache + "\n");
}

// Writes four leading bytes followed by one state byte. The tests expect 1 as "On" and 0 as "Off";
// a machine without this file gets "Unsupported".
void EfiSecureBoot(char state)
{
    WriteHostFile("sys/firmware/efi/efivars/SecureBoot-8be4df61-93ca-11d2-aa0d-00e098032b8c",
                  std::string("\x06\x00\x00\x00", 4) + state);
}

// Writes a fixed MAC address and an up state with carrier, then a fib_trie that lists the address
// as a /32 host LOCAL entry, and a route table. Both proc/net files are replaced on every call, so
// only the last adapter written keeps its address and routes.
void Ethernet(const std::string& name, int index, const std::string& address)
{
    const std::string dir = "sys/class/net/" + name + "/";
    WriteHostFile(dir + "type", "1\n");
    WriteHostFile(dir + "ifindex", std::to_string(index) + "\n");
    WriteHostFile(dir + "address", "8c:16:45:aa:bb:cc\n");
    WriteHostFile(dir + "flags", "0x1003\n");
    WriteHostFile(dir + "operstate", "up\n");
    WriteHostFile(dir + "carrier", "1\n");
    WriteHostFile("proc/net/fib_trie",
                  "Main:\n  +-- 0.0.0.0/0 3 0 5\n     |-- 192.168.1.0\n        /24 link UNICAST\n"
                  "     |-- " + address + "\n        /32 host LOCAL\n");
    WriteHostFile("proc/net/route",
                  "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n" +
                  name + "\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n" + name +
                  "\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n");
}

}  // namespace

void WriteNotebook()
{
    OsFacts("notebook");
    WriteHostFile("proc/cpuinfo",
                  CpuBlock(0, "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz", 0, "fpu vmx lm") +
                      CpuBlock(1, "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz", 1, "fpu vmx lm") +
                      CpuBlock(2, "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz", 0, "fpu vmx lm") +
                      CpuBlock(3, "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz", 1, "fpu vmx lm"));
    // 1900000 becomes the reported 1900 Mhz, in place of cpu MHz 2112.
    WriteHostFile("sys/devices/system/cpu/cpu0/cpufreq/base_frequency", "1900000\n");
    MemInfo("16252928", "10349568", "1048576");
    // Two modules of 8589934592 bytes at 2400 MT/s give the expected "16.0 GB, 2 Channel, 2400
    // MHz".
    WriteHostFile("run/udev/data/+dmi:id",
                  "E:MEMORY_DEVICE_0_PRESENT=1\nE:MEMORY_DEVICE_0_SIZE=8589934592\n"
                  "E:MEMORY_DEVICE_0_SPEED_MTS=2400\nE:MEMORY_DEVICE_0_CONFIGURED_SPEED_MTS=2400\n"
                  "E:MEMORY_DEVICE_1_PRESENT=1\nE:MEMORY_DEVICE_1_SIZE=8589934592\n"
                  "E:MEMORY_DEVICE_1_SPEED_MTS=2400\nE:MEMORY_DEVICE_1_CONFIGURED_SPEED_MTS=2400\n");
    Dmi("bios_vendor", kNotebookBiosVendor);
    Dmi("bios_version", "1.21.0");
    Dmi("bios_date", "10/24/2023");
    Dmi("board_vendor", "Example Maker");
    Dmi("board_name", "0M51J7");
    Dmi("board_version", "A00");
    Dmi("sys_vendor", "Example Maker");
    Dmi("product_name", "Latitude 7490");
    EfiSecureBoot(1);
    Disk("nvme0n1", 500118192, "SAMSUNG MZVLB256HBHQ-000L7", false, "write back");
    // The USB stick is marked removable, which keeps it out of the drive list.
    Disk("sdb", 31266816, "USB Flash", true, "write through", "Generic");
    testsupport::BatteryFixture battery;
    battery.cycleCount = 121;
    testsupport::AddBattery(battery);
    testsupport::AddMains(false);
    const std::string card = "sys/class/drm/card0/device/";
    WriteHostFile(card + "vendor", "0x8086\n");
    WriteHostFile(card + "device", "0x5917\n");
    WriteHostFile(card + "subsystem_vendor", "0x1028\n");
    WriteHostFile(card + "subsystem_device", "0x07e4\n");
    WriteHostFile(card + "revision", "0x07\n");
    // The empty bind file makes the driver folder exist before the driver link points at it.
    WriteHostFile("sys/bus/pci/drivers/i915/bind", "");
    Link(card + "driver", testsupport::HostDir() + "/sys/bus/pci/drivers/i915");
    WriteHostFile("sys/class/drm/card0-eDP-1/status", "connected\n");
    // Only eDP-1 is connected. Its EDID gives "1920 x 1080 x 60 hertz", and the disconnected HDMI
    // connector adds no resolution.
    WriteHostFile("sys/class/drm/card0-eDP-1/edid", hostsim::Edid1080p());
    WriteHostFile("sys/class/drm/card0-HDMI-A-1/status", "disconnected\n");
    Ethernet("enp0s31f6", 2, "192.168.1.23");
    WriteHostFile("proc/modules", "i915 3239936 52 - Live 0x0000000000000000\n"
                                  "e1000e 311296 0 - Live 0x0000000000000000\n");
    WriteHostFile("sys/module/e1000e/version", "3.2.6-k\n");
}

// The desktop gets no base_frequency, no udev memory data, no battery and no connector files. The
// tests therefore expect 2112 Mhz, and installed RAM and resolution as "Not Available".
void WriteDesktop()
{
    OsFacts("desktop");
    WriteHostFile("proc/cpuinfo",
                  CpuBlock(0, "AMD Ryzen 5 5600X 6-Core Processor", 0, "fpu svm lm") +
                      CpuBlock(1, "AMD Ryzen 5 5600X 6-Core Processor", 1, "fpu svm lm"));
    MemInfo("32768000", "30000000", "0");
    Dmi("bios_vendor", "American Megatrends Inc.");
    Dmi("bios_version", "F33");
    Dmi("bios_date", "03/04/2021");
    Dmi("board_vendor", "Gigabyte Technology Co., Ltd.");
    Dmi("board_name", "B550 AORUS ELITE");
    Dmi("board_version", "x.x");
    EfiSecureBoot(0);
    Disk("sda", 1953525168, "WDC WD10EZEX-08W", false, "write through", "ATA");
    WriteHostFile("sys/class/drm/card0/device/vendor", "0x10de\n");
    WriteHostFile("sys/class/drm/card0/device/device", "0x2484\n");
    // The only VRAM fact, expected as "8.00 GB (8,589,934,592 bytes)".
    WriteHostFile("sys/class/drm/card0/device/mem_info_vram_total", "8589934592\n");
    Ethernet("eno1", 2, "10.0.0.5");
}

// With no DMI and no efivars files, the BIOS and board rows are expected as "Not Available" and
// secure boot as "Unsupported".
void WriteVirtualMachine()
{
    OsFacts("vm");
    WriteHostFile("proc/cpuinfo",
                  CpuBlock(0, "QEMU Virtual CPU version 2.5+", 0, "fpu lm hypervisor"));
    MemInfo("4028000", "3000000", "0");
    // With an empty model, the drive text falls back to the device name vda.
    Disk("vda", 41943040, "", false, "write through");
    // loop0 gets only a size file, with no removable flag or model, and the drive list must still
    // leave it out.
    WriteHostFile("sys/block/loop0/size", "1000\n");
}

int RunWriter(const std::string& file)
{
    const platform::ProcessResult result =
        platform::Process::Run({SORVANE_MSINFO_TOOL, "/nfo", file});
    // A run that ended without a normal exit, such as one killed by a signal, gives -1 instead of
    // a status code.
    return result.status.HasExited() ? result.status.Code() : -1;
}

}  // namespace sysdesc_test
