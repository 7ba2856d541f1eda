/*
 * Builds a fake Linux host tree of sysfs, procfs, udev and /dev files and links, then checks that
 * the WMI client answers Windows WQL queries from it. BuildNotebook writes the whole machine, and
 * each test then opens a WMI object on a namespace, runs ExecQuery and reads columns with GetValue
 * or GetValues. The main table pairs each query with the rows expected for chosen properties, as
 * they come out of the host files. The other tests cover the OS version taken from the emulated
 * registry, the property order in every row, the cursor behaviour of GetValue, quoting with
 * WqlQuote and the log text of failures.
 */
#include "common/WMI.h"

#include "platform/NetworkInterfaces.h"
#include "platform/PowerSupply.h"
#include "platform/RegistryStore.h"
#include "platform/WindowsIdentity.h"
#include "platform/WmiServices.h"

#include "support/HostFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;
using testsupport::LogCapture;
using testsupport::ScopedEnv;
using testsupport::WriteHostFile;

namespace {

// A symbolic link below the host folder, as sysfs and udev make them (relative targets).
void Link(const std::string& relative, const std::string& target)
{
    // Targets stay relative, as in sysfs, so they resolve inside the host folder and not against
    // the real root.
    const fs::path link = testsupport::HostDir() + "/" + relative;
    fs::create_directories(link.parent_path());
    fs::create_symlink(target, link);
}

void Dir(const std::string& relative)
{
    fs::create_directories(testsupport::HostDir() + "/" + relative);
}

// A notebook: two batteries and a pen battery, AC plugged, an FTDI adapter on ttyUSB2 and an
// Arduino on ttyACM0, a connected wireless and an unplugged wired adapter, an NVMe disk with
// an encrypted root and an EFI partition, a USB stick with two labelled partitions, DMI facts
// and two memory modules.
void BuildNotebook()
{
    // Only the cycle count is changed for BAT0; its name, capacities, maker, model and serial are
    // the fixture's defaults, and they show up in the BatteryStaticData expectations.
    testsupport::BatteryFixture b;
    b.cycleCount = 312;
    testsupport::AddBattery(b);
    // The same fixture is reused, so BAT1 keeps BAT0's cycle count and scope and only overrides
    // the fields set here.
    b.name = "BAT1";
    b.designedMWh = b.fullChargedMWh = b.remainingMWh = 30000;
    b.manufacturer = "Orrin";
    b.model = "OR-30";
    b.serial = "7";
    b.technology = "Li-poly";
    testsupport::AddBattery(b);
    // A battery with Device scope belongs to a peripheral, and BatteryStaticData lists only BAT0
    // and BAT1.
    b.name = "wacom_battery_0";
    b.scope = "Device";
    testsupport::AddBattery(b);
    testsupport::AddMains(true);

    // Serial ports: FTDI at ttyUSB2 (COM3), a CDC ACM board at ttyACM0 (COM101), and two
    // ttys that are no USB adapters.
    const std::string usb = "sys/devices/pci0000:00/0000:00:14.0/usb1/";
    // Each array holds the USB device folder, vendor id, product id, serial, product name and
    // maker. The FTDI device ID is built from the vendor id, product id and serial, giving
    // "FTDIBUS\VID_0403+PID_6001+A50285BI\0000".
    for (auto [dev, vid, pid, serial, product, maker] :
         {std::array<const char*, 6>{"1-1", "0403", "6001", "A50285BI", "FT232R USB UART", "FTDI"},
          std::array<const char*, 6>{"1-2", "2341", "0043", "", "Arduino Uno",
                                     "Arduino (www.arduino.cc)"}}) {
        WriteHostFile(usb + dev + "/idVendor", std::string(vid) + "\n");
        WriteHostFile(usb + dev + "/idProduct", std::string(pid) + "\n");
        // The Arduino has an empty serial, so no serial file is written for it.
        if (*serial)
            WriteHostFile(usb + dev + "/serial", std::string(serial) + "\n");
        WriteHostFile(usb + dev + "/product", std::string(product) + "\n");
        WriteHostFile(usb + dev + "/manufacturer", std::string(maker) + "\n");
    }
    // The FTDI tty sits below its interface folder and is bound to ftdi_sio through usb-serial.
    // The ACM board instead binds its interface to cdc_acm, and the class link leads to that
    // interface.
    Dir(usb + "1-1/1-1:1.0/ttyUSB2");
    Dir("sys/bus/usb-serial/drivers/ftdi_sio");
    Link(usb + "1-1/1-1:1.0/ttyUSB2/driver", "../../../../../../bus/usb-serial/drivers/ftdi_sio");
    Link("sys/class/tty/ttyUSB2/device",
         "../../../devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/ttyUSB2");
    Dir(usb + "1-2/1-2:1.0");
    Dir("sys/bus/usb/drivers/cdc_acm");
    Link(usb + "1-2/1-2:1.0/driver", "../../../../../bus/usb/drivers/cdc_acm");
    Link("sys/class/tty/ttyACM0/device",
         "../../../devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0");
    // ttyS0 links to a platform device and tty1 has no device link. Neither appears in the
    // COM-port query results.
    Dir("sys/devices/platform/serial8250/tty/ttyS0");
    Link("sys/class/tty/ttyS0/device", "../../../devices/platform/serial8250");
    Dir("sys/class/tty/tty1");

    // Network: a connected wireless adapter with address and gateway, a wired one without
    // cable, and loopback.
    auto nic = [](const std::string& name, int index, const char* mac, const char* oper,
                  const char* flags, const char* driver) {
        // ifindex feeds the "[00000003]" prefix of the Caption, and the driver link supplies the
        // "iwlwifi" in it.
        const std::string dir = "sys/class/net/" + name + "/";
        WriteHostFile(dir + "ifindex", std::to_string(index) + "\n");
        WriteHostFile(dir + "type", name == "lo" ? "772\n" : "1\n");
        WriteHostFile(dir + "address", std::string(mac) + "\n");
        WriteHostFile(dir + "operstate", std::string(oper) + "\n");
        WriteHostFile(dir + "flags", std::string(flags) + "\n");
        if (*driver) {
            WriteHostFile(dir + "device/vendor", "0x8086\n");
            WriteHostFile(dir + "device/device", name[0] == 'w' ? "0x2723\n" : "0x15bb\n");
            Dir(std::string("sys/bus/pci/drivers/") + driver);
            Link(dir + "device/driver", std::string("../../../../bus/pci/drivers/") + driver);
        }
    };
    // Loopback gets no driver, so no PCI device files are made for it. An empty driver string
    // skips that branch.
    nic("lo", 1, "00:00:00:00:00:00", "unknown", "0x9", "");
    // Both adapters have flags 0x1003, which include the up bit, and the wired one still reads
    // NetEnabled true though its operstate is down. Its down state gives NetConnectionStatus 7,
    // while wlp2s0, which is up, gives 2.
    nic("enp0s31f6", 2, "54:e1:ad:00:00:01", "down", "0x1003", "e1000e");
    nic("wlp2s0", 3, "f4:8c:50:00:00:02", "up", "0x1003", "iwlwifi");
    // Only wlp2s0 has a wireless folder, and it is the only adapter the msft_netadapter wireless
    // query returns.
    Dir("sys/class/net/wlp2s0/wireless");
    WriteHostFile("sys/class/net/wlp2s0/speed", "866\n");
    WriteHostFile(
        "proc/net/route",
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "wlp2s0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
        "wlp2s0\t0001A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n");
    WriteHostFile("proc/net/fib_trie", "Main:\n"
                                       "  +-- 0.0.0.0/0 3 0 5\n"
                                       "     |-- 0.0.0.0\n"
                                       "        /0 universe UNICAST\n"
                                       "     +-- 192.168.1.0/24 2 0 2\n"
                                       "        |-- 192.168.1.0\n"
                                       "           /24 link UNICAST\n"
                                       "        |-- 192.168.1.20\n"
                                       "           /32 host LOCAL\n"
                                       "        |-- 192.168.1.255\n"
                                       "           /32 link BROADCAST\n"
                                       "Local:\n"
                                       "  +-- 0.0.0.0/0 3 0 5\n"
                                       "     |-- 127.0.0.1\n"
                                       "        /32 host LOCAL\n"
                                       "     |-- 192.168.1.20\n"
                                       "        /32 host LOCAL\n");
    WriteHostFile("proc/net/if_inet6", "fe80000000000000f68c50fffe000002 03 40 20 80   wlp2s0\n"
                                       "00000000000000000000000000000001 01 80 10 80       lo\n");
    WriteHostFile("proc/sys/kernel/hostname", "bench-01\n");

    // Storage.
    const std::string pci = "sys/devices/pci0000:00/0000:00:1d.0/nvme/nvme0/";
    // The trailing spaces of the model are trimmed in the Win32_DiskDrive Model.
    WriteHostFile(pci + "model", "Samsung SSD 970 EVO 1TB         \n");
    WriteHostFile(pci + "serial", "S467NX0M\n");
    WriteHostFile(pci + "firmware_rev", "2B2QEXE7\n");
    // Sizes are in 512-byte sectors. For example, nvme0n1p1 has 1048576 sectors × 512 = 536870912
    // bytes and dm-0 has 1952441991 × 512 = 999650299392 bytes, the Capacity values expected for
    // the volumes.
    WriteHostFile(pci + "nvme0n1/size", "1953525168\n");
    WriteHostFile(pci + "nvme0n1/removable", "0\n");
    // The device link of the whole disk points at the controller folder, where the model, serial
    // and firmware files are.
    Link(pci + "nvme0n1/device", "..");
    for (auto [part, size] : {std::pair<const char*, const char*>{"nvme0n1p1", "1048576"},
                              {"nvme0n1p2", "1952474759"}}) {
        WriteHostFile(pci + "nvme0n1/" + part + "/partition", "1\n");
        WriteHostFile(pci + "nvme0n1/" + part + "/size", std::string(size) + "\n");
        Link(std::string("sys/class/block/") + part,
             std::string("../../devices/pci0000:00/0000:00:1d.0/nvme/nvme0/nvme0n1/") + part);
    }
    Link("sys/block/nvme0n1", "../devices/pci0000:00/0000:00:1d.0/nvme/nvme0/nvme0n1");
    // The CRYPT-LUKS2 uuid, the slave link to nvme0n1p2 and the holder link back let the
    // encryption query report ProtectionStatus 1 for both dm-0 and nvme0n1p2.
    WriteHostFile("sys/devices/virtual/block/dm-0/dm/uuid", "CRYPT-LUKS2-6f1c-cryptroot\n");
    WriteHostFile("sys/devices/virtual/block/dm-0/size", "1952441991\n");
    Link("sys/devices/virtual/block/dm-0/slaves/nvme0n1p2",
         "../../../../pci0000:00/0000:00:1d.0/nvme/nvme0/nvme0n1/nvme0n1p2");
    Link(pci + "nvme0n1/nvme0n1p2/holders/dm-0", "../../../../../../../virtual/block/dm-0");
    Link("sys/block/dm-0", "../devices/virtual/block/dm-0");
    Link("sys/class/block/dm-0", "../../devices/virtual/block/dm-0");
    // /proc/mounts names the root by its mapper path, and this link ties that path to dm-0, which
    // becomes the DeviceID "/dev/dm-0" with BootVolume true.
    Link("dev/mapper/cryptroot", "../dm-0");

    const std::string stick =
        "sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host0/target0:0:0/0:0:0:0/";
    // The SCSI vendor and model are padded with spaces. The disk's Model joins them and appends "
    // USB Device", and PNPDeviceID upper-cases that with spaces turned to underscores.
    WriteHostFile(stick + "vendor", "SanDisk \n");
    WriteHostFile(stick + "model", "Cruzer Blade    \n");
    WriteHostFile(stick + "rev", "1.00\n");
    WriteHostFile(stick + "block/sdb/size", "60063744\n");
    // removable=1 makes the stick's partitions VolumeType 2, where the NVMe volumes that are not
    // the root get 1.
    WriteHostFile(stick + "block/sdb/removable", "1\n");
    Link(stick + "block/sdb/device", "../..");
    for (const char* part : {"sdb1", "sdb2"}) {
        WriteHostFile(stick + "block/sdb/" + part + "/partition", "1\n");
        WriteHostFile(stick + "block/sdb/" + part + "/size", "30000000\n");
        Link(std::string("sys/class/block/") + part,
             "../../devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host0/target0:0:0/0:0:0:0/"
             "block/sdb/" +
                 std::string(part));
    }
    Link("sys/block/sdb",
         "../devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host0/target0:0:0/0:0:0:0/block/sdb");
    // loop0 has only a size and no device link, so it appears neither as a disk drive nor as a
    // volume, though it is mounted.
    WriteHostFile("sys/block/loop0/size", "8\n");

    Link("dev/disk/by-label/BENCHDISC", "../../sdb1");
    // The label link keeps udev's hex escapes, and the expected Label "It's mine" shows them
    // decoded.
    Link("dev/disk/by-label/It\\x27s\\x20mine", "../../sdb2");
    Link("dev/disk/by-label/EFI", "../../nvme0n1p1");
    Link("dev/disk/by-uuid/ABCD-1234", "../../nvme0n1p1");
    Link("dev/disk/by-uuid/0c1e7f52-root", "../../dm-0");
    Link("dev/disk/by-uuid/6f1c0000-luks", "../../nvme0n1p2");
    // The mount point of sdb2 uses the octal \040 escape for its space, and the expected Name
    // comes out with a plain space. The proc line has no device behind it, and no volume is listed
    // for it.
    WriteHostFile("proc/mounts", "proc /proc proc rw 0 0\n"
                                 "/dev/mapper/cryptroot / ext4 rw,relatime 0 0\n"
                                 "/dev/nvme0n1p1 /boot/efi vfat rw 0 0\n"
                                 "/dev/sdb1 /media/bench/BENCHDISC vfat rw 0 0\n"
                                 "/dev/sdb2 /media/bench/It's\\040mine exfat rw 0 0\n"
                                 "/dev/loop0 /snap/core/1 squashfs ro 0 0\n");

    // Operating system.
    WriteHostFile("etc/os-release",
                  "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    // MemTotal gives TotalVisibleMemorySize in kB unchanged.
    WriteHostFile("proc/meminfo", "MemTotal:       16102812 kB\nMemFree:         1201144 kB\n"
                                  "MemAvailable:    9873120 kB\nSwapTotal:       1000000 kB\n");
    // btime, in seconds since the epoch, is the source of LastBootUpTime, shown in WMI's datetime
    // text with a +000 offset.
    WriteHostFile("proc/stat", "cpu  1 2 3 4\nbtime 1709626500\nprocesses 4242\n");

    // DMI and memory.
    WriteHostFile("sys/class/dmi/id/board_name", "20XW0055GE\n");
    WriteHostFile("sys/class/dmi/id/board_vendor", "LENOVO\n");
    WriteHostFile("sys/class/dmi/id/board_version", "SDK0J40697 WIN\n");
    // Device 1 is marked not present, so only devices 0 and 2 become rows. Device 2 has no speed
    // lines, which gives empty Speed and ConfiguredClockSpeed.
    WriteHostFile("run/udev/data/+dmi:id", "E:MEMORY_DEVICE_0_PRESENT=1\n"
                                           "E:MEMORY_DEVICE_0_SIZE=8589934592\n"
                                           "E:MEMORY_DEVICE_0_SPEED_MTS=3200\n"
                                           "E:MEMORY_DEVICE_0_CONFIGURED_SPEED_MTS=2933\n"
                                           "E:MEMORY_DEVICE_0_TYPE=DDR4\n"
                                           "E:MEMORY_DEVICE_0_MANUFACTURER=Samsung\n"
                                           "E:MEMORY_DEVICE_1_PRESENT=0\n"
                                           "E:MEMORY_DEVICE_2_PRESENT=1\n"
                                           "E:MEMORY_DEVICE_2_SIZE=8589934592\n"
                                           "E:MEMORY_DEVICE_2_TYPE=DDR4\n"
                                           "E:MEMORY_ARRAY_NUM_DEVICES=3\n");
}

std::string Guid(const char* nic)
{
    return platform::NetworkInterfaces::Guid(nic);
}

// Collects one column over every row of the last query as UTF-8, so rows can be compared as plain
// string vectors; an empty vector means no rows.
std::vector<std::string> Values(WMI& wmi, const char* property)
{
    std::vector<std::string> out;
    for (const wxString& v : wmi.GetValues(property))
        out.push_back(v.utf8_string());
    return out;
}

using Texts = std::vector<std::string>;

}  // namespace

TEST(WMI, EveryQueryTheProgramSendsGivesTheMachinesRows)
{
    BuildNotebook();
    // LC_ALL and LC_MESSAGES take precedence over LANG in locale lookup, so both are given no
    // value and the German LANG alone yields MUILanguages de-DE and OSLanguage 1031.
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    ScopedEnv lcAll("LC_ALL");
    ScopedEnv lcMessages("LC_MESSAGES");
    // The battery Tag is derived from the battery name by PowerSupply::Tag, so the expected tags
    // are computed the same way and not written as literals.
    const std::string tag0 = std::to_string(platform::PowerSupply::Tag("BAT0"));
    const std::string tag1 = std::to_string(platform::PowerSupply::Tag("BAT1"));
    const std::string wifi = Guid("wlp2s0");
    const std::string wired = Guid("enp0s31f6");
    const char* cimv2 = "ROOT\\CIMV2";
    const char* encryption = "ROOT\\CIMV2\\SECURITY\\MICROSOFTVOLUMEENCRYPTION";

    struct Case {
        const char* nameSpace;
        std::string query;
        std::vector<std::pair<const char*, Texts>> expected;  // property, value of each row
    };
    // Only the listed properties are checked for each query. The UniqueID expectation is the
    // serial, maker and model joined, as in "7" + "Orrin" + "OR-30" = "7OrrinOR-30".
    const Case cases[] = {
        // Power meter port detection and its verification of ports 3 and 1.
        {cimv2, "SELECT * FROM Win32_PnPEntity WHERE Name LIKE '%%COM%%' AND DeviceID LIKE 'FTDIBUS%%'",
         {{"Name", {"USB Serial Port (COM3)"}},
          {"DeviceID", {"FTDIBUS\\VID_0403+PID_6001+A50285BI\\0000"}}}},
        {cimv2, "SELECT * FROM Win32_PnPEntity WHERE Name LIKE '%%COM3%%' AND DeviceID LIKE 'FTDIBUS%%'",
         {{"Name", {"USB Serial Port (COM3)"}}}},
        {cimv2, "SELECT * FROM Win32_PnPEntity WHERE Name LIKE '%%COM1%%' AND DeviceID LIKE 'FTDIBUS%%'",
         {{"Name", {}}}},
        // The COM-port finder's query, with its whole condition in quotes.
        {cimv2, "SELECT * FROM Win32_PnPEntity WHERE \"Name LIKE '%(COM%'\"",
         {{"Name", {"USB Serial Port (COM3)", "USB Serial Device (COM101)"}}}},
        // Wireless adapter check.
        {cimv2, "SELECT * FROM Win32_NetWorkAdapter WHERE GUID='{" + wifi + "}'",
         {{"NetConnectionStatus", {"2"}},
          {"NetEnabled", {"true"}},
          {"Caption", {"[00000003] iwlwifi (wlp2s0)"}}}},
        {cimv2, "SELECT * FROM Win32_NetWorkAdapter WHERE GUID='{" + wired + "}'",
         {{"NetConnectionStatus", {"7"}}}},
        {cimv2, "SELECT * FROM Win32_NetWorkAdapterConfiguration WHERE SettingID='{" + wifi + "}'",
         {{"DefaultIPGateway", {"192.168.1.1"}}, {"IPAddress", {"192.168.1.20"}}}},
        {cimv2, "SELECT * FROM Win32_NetWorkAdapterConfiguration WHERE SettingID='{" + wired + "}'",
         {{"IPAddress", {""}}}},
        // Workload disc volume check: by label in any case, and a label that needs quoting.
        {cimv2, "SELECT * FROM Win32_Volume WHERE Label='BENCHDISC'", {{"Label", {"BENCHDISC"}}}},
        {cimv2, "SELECT * FROM Win32_Volume WHERE Label='benchdisc'",
         {{"Name", {"/media/bench/BENCHDISC"}}}},
        {cimv2, "SELECT * FROM Win32_Volume WHERE Label='" + WqlQuote("It's mine").utf8_string() + "'",
         {{"Name", {"/media/bench/It's mine"}}}},
        {cimv2, "SELECT * FROM Win32_Volume WHERE Label='NOSUCHDISC'", {{"Label", {}}}},
        // Network switch-off: wireless adapters, then each adapter by its connection name.
        {"root\\standardcimv2", "select * from msft_netadapter where ndisphysicalmedium=9",
         {{"Name", {"wlp2s0"}}}},
        {cimv2, "SELECT * FROM win32_networkadapter WHERE netconnectionid=\"enp0s31f6\"",
         {{"NetEnabled", {"true"}}}},
        // System description.
        {cimv2, "SELECT * FROM Win32_BaseBoard",
         {{"Product", {"20XW0055GE"}}, {"SerialNumber", {""}}}},
        {"ROOT\\WMI", "SELECT * FROM BatteryStaticData",
         {{"InstanceName", {"BAT0", "BAT1"}},
          {"Tag", {tag0, tag1}},
          {"DesignedCapacity", {"50000", "30000"}},
          {"ManufactureName", {"Halcyon", "Orrin"}},
          {"UniqueID", {"0042HalcyonHB-45", "7OrrinOR-30"}},
          {"Chemistry", {"1313818956", "542140748"}},  // "LION", "LiP "
          {"Timestamp_Object", {"", ""}}}},
        {"ROOT\\WMI", "SELECT * FROM BatteryFullChargedCapacity",
         {{"InstanceName", {"BAT0", "BAT1"}}, {"FullChargedCapacity", {"45000", "30000"}}}},
        {cimv2, "SELECT Capacity, Speed, ConfiguredClockSpeed FROM Win32_PhysicalMemory",
         {{"Capacity", {"8589934592", "8589934592"}},
          {"Speed", {"3200", ""}},
          {"ConfiguredClockSpeed", {"2933", ""}},
          {"Manufacturer", {"", ""}}}},  // not selected
        {cimv2, "SELECT * FROM Win32_OperatingSystem",
         {{"MUILanguages", {"de-DE"}},
          {"OSLanguage", {"1031"}},
          {"Version", {"10.0.19045"}},
          {"Caption", {"Microsoft Windows 10 Pro"}},
          {"Description", {"Debian GNU/Linux 12 (bookworm)"}},
          {"TotalVisibleMemorySize", {"16102812"}},
          {"LastBootUpTime", {"20240305081500.000000+000"}}}},
        {cimv2, "select * from win32_volume",
         {{"DeviceID", {"/dev/dm-0", "/dev/nvme0n1p1", "/dev/nvme0n1p2", "/dev/sdb1", "/dev/sdb2"}},
          {"Name",
           {"/", "/boot/efi", "/dev/nvme0n1p2", "/media/bench/BENCHDISC", "/media/bench/It's mine"}},
          {"Capacity", {"999650299392", "536870912", "999667076608", "15360000000", "15360000000"}},
          {"Label", {"", "EFI", "", "BENCHDISC", "It's mine"}},
          {"BootVolume", {"true", "false", "false", "false", "false"}}}},
        {encryption, "select * from win32_Encryptablevolume",
         {{"DeviceID", {"/dev/dm-0", "/dev/nvme0n1p1", "/dev/nvme0n1p2", "/dev/sdb1", "/dev/sdb2"}},
          {"ProtectionStatus", {"1", "0", "1", "0", "0"}},
          {"VolumeType", {"0", "1", "1", "2", "2"}}}},
        {cimv2, "SELECT * from Win32_DiskDrive",
         {{"Name", {"/dev/nvme0n1", "/dev/sdb"}},
          {"Index", {"0", "1"}},
          {"Model", {"Samsung SSD 970 EVO 1TB", "SanDisk Cruzer Blade USB Device"}},
          {"PNPDeviceID",
           {"SCSI\\DISK&VEN_SCSI&PROD_SAMSUNG_SSD_970_EVO_1TB\\nvme0n1",
            "USBSTOR\\DISK&VEN_SANDISK&PROD_SANDISK_CRUZER_BLADE_USB_DEVICE\\sdb"}}}},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the query text to every failure inside the loop body.
        SCOPED_TRACE(c.query);
        // A new WMI object for each case, so no rows or cursor position carry over from the
        // previous query.
        WMI wmi(c.nameSpace);
        ASSERT_TRUE(wmi.IsInitialized());
        ASSERT_TRUE(wmi.ExecQuery(wxString::FromUTF8(c.query)));
        for (const auto& [property, values] : c.expected)
            EXPECT_EQ(Values(wmi, property), values) << property;
    }
}

// No host files are built here, so any version answer can only come from the registry identity.
TEST(WMI, OperatingSystemVersionIsTheEmulatedWindowsNeverTheKernel)
{
    const platform::RegistryStore registry;
    const char* key = platform::WindowsIdentity::kCurrentVersionKey;
    WMI wmi("ROOT\\CIMV2");
    ASSERT_TRUE(wmi.ExecQuery("SELECT Version, BuildNumber FROM Win32_OperatingSystem"));
    EXPECT_EQ(wmi.GetValue("Version"), "10.0.19045");

    // With the number values removed, the version is built from the text values: "6.1" + "." +
    // "7601" gives "6.1.7601", and Caption is "Microsoft " followed by ProductName.
    ASSERT_TRUE(registry.DeleteValue(key, "CurrentMajorVersionNumber"));
    ASSERT_TRUE(registry.DeleteValue(key, "CurrentMinorVersionNumber"));
    ASSERT_TRUE(
        registry.SetValue(key, "CurrentVersion", platform::RegistryStore::Value::String("6.1")));
    ASSERT_TRUE(registry.SetValue(key, "CurrentBuildNumber",
                                  platform::RegistryStore::Value::String("7601")));
    ASSERT_TRUE(registry.SetValue(
        key, "ProductName", platform::RegistryStore::Value::String("Windows 7 Professional")));
    ASSERT_TRUE(wmi.ExecQuery("SELECT * FROM Win32_OperatingSystem"));
    EXPECT_EQ(wmi.GetValue("Version"), "6.1.7601");
    EXPECT_EQ(wmi.GetValue("BuildNumber"), "7601");
    EXPECT_EQ(wmi.GetValue("Caption"), "Microsoft Windows 7 Professional");
}

TEST(WMI, EveryRowHoldsEveryPropertyItsClassDeclares)
{
    BuildNotebook();
    for (const platform::WmiClass& cls : platform::WmiServices::Classes()) {
        SCOPED_TRACE(cls.Name());
        WMI wmi(wxString::FromUTF8(cls.Namespace()));
        ASSERT_TRUE(wmi.ExecQuery(wxString::FromUTF8("SELECT * FROM " + cls.Name())));
        // The first declared property is used to count rows. Every class is expected to produce at
        // least one row from the notebook tree.
        const size_t rows = wmi.GetValues(cls.Properties().front()).size();
        EXPECT_GT(rows, 0u);
        // This loop reads WmiServices rows directly, apart from the query. It requires each row to
        // hold exactly the class's properties, in the declared order.
        for (const platform::WmiObject& row : cls.Rows()) {
            ASSERT_EQ(row.Properties().size(), cls.Properties().size());
            for (size_t i = 0; i < cls.Properties().size(); ++i)
                EXPECT_EQ(row.Properties()[i].first, cls.Properties()[i]);
        }
    }
}

TEST(WMI, GetValueReadsSeveralPropertiesOfOneQueryAfterAMiss)
{
    BuildNotebook();
    WMI wmi("ROOT\\CIMV2");
    EXPECT_EQ(wmi.GetValue("Name"), "");  // before any query
    EXPECT_TRUE(wmi.GetValues("Name").empty());
    ASSERT_TRUE(wmi.ExecQuery("SELECT * FROM Win32_BaseBoard"));
    EXPECT_EQ(wmi.GetValue("Product"), "20XW0055GE");
    EXPECT_EQ(wmi.GetValue("SerialNumber"), "");  // a miss walks to the end ...
    EXPECT_EQ(wmi.GetValue("NoSuchProperty"), "");
    EXPECT_EQ(wmi.GetValue("Manufacturer"), "LENOVO");  // ... and still rewinds
    EXPECT_EQ(wmi.GetValue("Version"), "SDK0J40697 WIN");

    // The first non-empty value over the rows, again on a second call.
    ASSERT_TRUE(wmi.ExecQuery("SELECT * FROM Win32_NetworkAdapterConfiguration"));
    // Called twice to show that a second read of the same property starts over from the first row,
    // not from where the first call stopped.
    EXPECT_EQ(wmi.GetValue("DefaultIPGateway"), "192.168.1.1");
    EXPECT_EQ(wmi.GetValue("DefaultIPGateway"), "192.168.1.1");

    // A query that matches nothing, and one that fails, leave nothing to read.
    ASSERT_TRUE(wmi.ExecQuery("SELECT * FROM Win32_Volume WHERE Label = 'none'"));
    EXPECT_EQ(wmi.GetValue("Label"), "");
    EXPECT_TRUE(wmi.GetValues("Label").empty());
    // A successful query runs first so that there are rows which the failed query must then leave
    // unreadable.
    ASSERT_TRUE(wmi.ExecQuery("SELECT * FROM Win32_BaseBoard"));
    EXPECT_FALSE(wmi.ExecQuery("SELECT * FROM Win32_NoSuchClass"));
    EXPECT_EQ(wmi.GetValue("Product"), "");
}

TEST(WMI, AValueQuotedWithWqlQuoteCannotChangeTheQuery)
{
    BuildNotebook();
    WMI wmi("ROOT\\CIMV2");
    // Pasted as it stands, this label would add a condition of its own and find the stick.
    const wxString hostile = "BENCHDISC' AND DriveType = '2";
    // Unquoted, the quote in the value closes the label, and the query gains a DriveType condition
    // that, with this host's volumes, returns the BENCHDISC stick volume.
    ASSERT_TRUE(wmi.ExecQuery("SELECT * FROM Win32_Volume WHERE Label='" + hostile + "'"));
    EXPECT_EQ(wmi.GetValue("Label"), "BENCHDISC");
    // Quoted, it is one label that no volume has.
    for (const wxString& value : {hostile, wxString("x\\' OR \"Label\" LIKE '%"), wxString("\\")}) {
        // Each value is tried both inside single quotes against Win32_Volume and inside double
        // quotes against win32_networkadapter. The values are the injected condition, a
        // backslash-quote pair and a lone backslash, and every quoted query must run yet return no
        // rows.
        ASSERT_TRUE(
            wmi.ExecQuery("SELECT * FROM Win32_Volume WHERE Label='" + WqlQuote(value) + "'"));
        EXPECT_TRUE(wmi.GetValues("Label").empty());
        ASSERT_TRUE(wmi.ExecQuery("SELECT * FROM win32_networkadapter WHERE netconnectionid=\"" +
                                  WqlQuote(value) + "\""));
        EXPECT_TRUE(wmi.GetValues("Name").empty());
    }
}

TEST(WMI, FailuresAreLoggedAsTheClientReportsThem)
{
    LogCapture log;
    // Connecting to an unknown namespace fails at construction, and the HRESULT is logged in
    // decimal at info level. Later queries on this object fail at once with their own message.
    WMI missing("ROOT\\NOSUCH");
    EXPECT_FALSE(missing.IsInitialized());
    EXPECT_TRUE(log.Contains(wxLOG_Info, "Cannot connect to WMI server: -2147217394"));
    EXPECT_FALSE(missing.ExecQuery("SELECT * FROM Win32_BaseBoard"));
    EXPECT_TRUE(log.Contains("WMI not initialized: location is NULL"));

    WMI wmi("ROOT\\CIMV2");
    // BuildNotebook is not called, so this query succeeds with no rows. The doubled percent signs
    // show up unchanged in the log, which shows the query text is logged as an argument, not used
    // as a format.
    const char* percent =
        "SELECT * FROM Win32_PnPEntity WHERE Name LIKE '%%COM%%' AND DeviceID LIKE 'FTDIBUS%%'";
    EXPECT_TRUE(wmi.ExecQuery(percent));
    EXPECT_TRUE(log.Contains(std::string("Executing WMI Query: ") + percent));
    EXPECT_TRUE(log.Contains("Done executing WMI Query"));
    EXPECT_TRUE(wmi.GetValues("Name").empty());  // this host has no serial port

    struct Case {
        const char* query;
        const char* code;
    };
    // Two codes are expected: an unknown class, including a class of another namespace, gives the
    // first, and an unknown property or a broken quote gives the second.
    const Case cases[] = {
        {"SELECT * FROM Win32_NoSuchClass", "-2147217392"},
        {"SELECT * FROM BatteryStaticData", "-2147217392"},  // another namespace's class
        {"SELECT * FROM Win32_Volume WHERE NoSuchProperty = 1", "-2147217385"},
        {"SELECT NoSuchProperty FROM Win32_Volume", "-2147217385"},
        {"SELECT * FROM Win32_Volume WHERE Label = 'It's'", "-2147217385"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(wmi.ExecQuery(c.query));
        EXPECT_TRUE(
            log.Contains(std::string("Failed to execute WMI Query: ") + c.query + ": " + c.code))
            << c.query;
    }
}
