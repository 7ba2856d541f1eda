// Each collector of the description over a simulated machine: its element and children, and
// the texts it writes where the source is missing.
#include "common/Xml2Document.h"
#include "platform/PowerSchemeStore.h"
#include "platform/RegistryStore.h"
#include "support/HostFixtures.h"
#include "support/TestSupport.h"
#include "sysdesc/SysDesController.h"
#include "sysdesc/SysdescFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using platform::RegistryStore;
using testsupport::WriteHostFile;

namespace {

// Runs the collectors on a controller over an empty stored description; the amended document.
std::unique_ptr<Xml2Document> Collect(const std::function<void(SysDesController&)>& collect)
{
    Xml2Document stored;
    EXPECT_TRUE(stored.LoadFromString("<MsInfo/>"));
    SysDesController controller(stored.GetRootNode());
    collect(controller);
    auto doc = std::make_unique<Xml2Document>();
    EXPECT_TRUE(doc->LoadFromString(controller.GetXml()));
    return doc;
}

std::string Text(const Xml2Document& doc, const std::string& path)
{
    const Xml2Node node = doc.GetNode(path);
    return node.IsOk() ? node.GetContent(true).utf8_string() : "<missing>";
}

// The texts of the element's children, "name=text" joined by "|".
std::string Children(const Xml2Document& doc, const std::string& path)
{
    std::string out;
    for (Xml2Node c = doc.GetNode(path).GetChildren(); c.IsOk(); c = c.GetNext())
        out += (out.empty() ? "" : "|") + c.GetName().utf8_string() + "=" +
               c.GetContent(true).utf8_string();
    return out;
}

void SetDword(const std::string& key, const std::string& name, uint32_t value)
{
    ASSERT_TRUE(RegistryStore().SetValue(key, name, RegistryStore::Value::Dword(value), true));
}

void SetString(const std::string& key, const std::string& name, const std::string& value)
{
    ASSERT_TRUE(RegistryStore().SetValue(key, name, RegistryStore::Value::String(value), true));
}

const char* const kCurrentVersion = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

}  // namespace

TEST(Collectors, KeyboardLanguage)
{
    const std::string preload = "HKEY_CURRENT_USER\\Keyboard Layout\\Preload";
    // No layout anywhere: an empty element.
    auto doc = Collect([](SysDesController& c) { c.AddKeyboardInfo(); });
    EXPECT_EQ(Children(*doc, "/MsInfo/keyboard"), "");
    EXPECT_TRUE(doc->GetNode("/MsInfo/keyboard").IsOk());

    // The machine's keyboard configuration, through the seeded language names.
    WriteHostFile("etc/default/keyboard", "XKBMODEL=\"pc105\"\nXKBLAYOUT=\"de,us\"\n");
    doc = Collect([](SysDesController& c) { c.AddKeyboardInfo(); });
    EXPECT_EQ(Text(*doc, "/MsInfo/keyboard/language"), "de;German (Germany)");

    // The registry's layout wins; an empty language name reads "unknown".
    SetString(preload, "1", "00000809");
    SetString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\MIME\\Database\\Rfc1766", "0809", "");
    doc = Collect([](SysDesController& c) { c.AddKeyboardInfo(); });
    EXPECT_EQ(Text(*doc, "/MsInfo/keyboard/language"), "unknown");

    SetString(preload, "1", "0000FFFF");  // a layout without a language name
    doc = Collect([](SysDesController& c) { c.AddKeyboardInfo(); });
    EXPECT_EQ(Children(*doc, "/MsInfo/keyboard"), "");
}

TEST(Collectors, DirectXAndDotNetVersions)
{
    const std::string directX = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\DirectX";
    auto doc = Collect([](SysDesController& c) {
        c.AddDirectXInfo();
        c.AddDotNetInfo();
    });
    EXPECT_EQ(Text(*doc, "/MsInfo/DirectX/version"), "unknown");
    EXPECT_EQ(Children(*doc, "/MsInfo/DotNet"), "");

    const std::vector<std::pair<std::string, std::string>> versions = {
        {"4.09.00.0904", "DirectX 9.0c"}, {"6.01.7600.16385", "DirectX 11"},
        {"0x00040005", "DirectX 5.0"}, {"4.09.00.0904 ", "unknown"}};
    for (const auto& [version, text] : versions) {
        SetString(directX, "Version", version);
        doc = Collect([](SysDesController& c) { c.AddDirectXInfo(); });
        EXPECT_EQ(Text(*doc, "/MsInfo/DirectX/version"), text) << version;
    }

    const std::string policy = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\.NETFramework\\Policy";
    for (const char* sub : {"Upgrades", "v2.0", "V4.0"})
        ASSERT_TRUE(RegistryStore().CreateKey(policy + "\\" + sub));
    doc = Collect([](SysDesController& c) { c.AddDotNetInfo(); });
    EXPECT_EQ(Children(*doc, "/MsInfo/DotNet"), "version=Version: v2.0|version=Version: V4.0");
}

TEST(Collectors, VisualEffects)
{
    testsupport::ScopedEnv noDisplay("DISPLAY");
    auto doc = Collect([](SysDesController& c) { c.AddVisualEffectsInfo(); });
    EXPECT_EQ(Children(*doc, "/MsInfo/VisualEffects"),
              "VisualFXSetting=Let Windows choose what's best for my computer|EnableAeroPeek=Unknown|"
              "EnableDesktopComposition=Unknown|EnableTransparentGlass=Unknown|"
              "EnableVisualStyles=Unknown|ThemeActive=Unknown");

    const std::string dwm = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\DWM";
    SetDword("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\VisualEffects",
             "VisualFXSetting", 2);
    SetDword(dwm, "EnableAeroPeek", 1);
    SetDword(dwm, "ColorizationOpaqueBlend", 0);
    ASSERT_TRUE(RegistryStore().SetValue("HKEY_CURRENT_USER\\Control Panel\\Desktop",
                                         "UserPreferencesMask",
                                         RegistryStore::Value::Binary({0x9E, 0x3E, 0x07, 0x80}), true));
    SetString("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager",
              "ThemeActive", "1");
    doc = Collect([](SysDesController& c) { c.AddVisualEffectsInfo(); });
    EXPECT_EQ(Children(*doc, "/MsInfo/VisualEffects"),
              "VisualFXSetting=Adjust for best performance|EnableAeroPeek=Enabled|"
              "EnableDesktopComposition=Unknown|EnableTransparentGlass=Enabled|"
              "EnableVisualStyles=Enabled|ThemeActive=Enabled");

    SetDword("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\VisualEffects",
             "VisualFXSetting", 7);
    ASSERT_TRUE(RegistryStore().SetValue("HKEY_CURRENT_USER\\Control Panel\\Desktop",
                                         "UserPreferencesMask",
                                         RegistryStore::Value::Binary({0x9E, 0x3E, 0x07}), true));
    SetString("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager",
              "ThemeActive", "yes");
    doc = Collect([](SysDesController& c) { c.AddVisualEffectsInfo(); });
    EXPECT_EQ(Text(*doc, "/MsInfo/VisualEffects/VisualFXSetting"), "Unknown");
    EXPECT_EQ(Text(*doc, "/MsInfo/VisualEffects/EnableVisualStyles"), "Unknown");
    EXPECT_EQ(Text(*doc, "/MsInfo/VisualEffects/ThemeActive"), "Unknown");
}

TEST(Collectors, ProcessorScheduling)
{
    const std::string key = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\PriorityControl";
    auto doc = Collect([](SysDesController& c) { c.AddProcessorSchedulingInfo(); });
    EXPECT_EQ(Children(*doc, "/MsInfo/ProcessorScheduling"),
              "QuantumDuration=Undetermined|QuantumVariation=Undetermined|"
              "ForegroundBoostPriority=Undetermined");
    const std::vector<std::pair<uint32_t, std::string>> cases = {
        {0x26, "QuantumDuration=Long|QuantumVariation=Variable|ForegroundBoostPriority=High"},
        {0x3F, "QuantumDuration=Undetermined|QuantumVariation=Undetermined|ForegroundBoostPriority=Undetermined"},
        {0x00, "QuantumDuration=Default|QuantumVariation=Default|ForegroundBoostPriority=Default"},
        {0x19, "QuantumDuration=Short|QuantumVariation=Fixed|ForegroundBoostPriority=Medium"},
    };
    for (const auto& [value, children] : cases) {
        SetDword(key, "Win32PrioritySeparation", value);
        doc = Collect([](SysDesController& c) { c.AddProcessorSchedulingInfo(); });
        EXPECT_EQ(Children(*doc, "/MsInfo/ProcessorScheduling"), children) << value;
    }
}

TEST(Collectors, InternetProxyWithoutCredentials)
{
    testsupport::ScopedEnv a("http_proxy"), b("https_proxy"), c("HTTP_PROXY"), d("HTTPS_PROXY");
    auto doc = Collect([](SysDesController& c) { c.AddInternetProxyInfo(); });
    EXPECT_EQ(Children(*doc, "/MsInfo/InternetProxy"),
              "AutoDetect=Disabled|AutoProxy=Disabled|ProxyServer=Disabled");

    testsupport::ScopedEnv proxy("http_proxy", "http://alice:secret@proxy.example:8080/");
    doc = Collect([](SysDesController& c) { c.AddInternetProxyInfo(); });
    EXPECT_EQ(Children(*doc, "/MsInfo/InternetProxy"),
              "AutoDetect=Disabled|AutoProxy=Disabled|ProxyServer=Enabled|"
              "ProxyServerSettings=proxy.example:8080");
    EXPECT_EQ(doc->ToString(false).Find("secret"), wxNOT_FOUND);
}

TEST(Collectors, OSInformationIsTheMachinesOwn)
{
    // The emulated Windows holds a build number (UBR) for the version gates: it is no fact of
    // this machine and stays out.
    auto doc = Collect([](SysDesController& c) { c.AddOSInformation(); });
    EXPECT_EQ(Children(*doc, "/MsInfo/OSInformation"), "Kernel=Not Available|Architecture=Not Available");

    WriteHostFile("proc/sys/kernel/osrelease", "6.1.0-28-amd64\n");
    doc = Collect([](SysDesController& c) { c.AddOSInformation(); });
    EXPECT_EQ(Children(*doc, "/MsInfo/OSInformation"), "Kernel=6.1.0-28-amd64|Architecture=Not Available");

    WriteHostFile("proc/sys/kernel/ostype", "Linux\n");
    WriteHostFile("proc/sys/kernel/arch", "aarch64\n");
    doc = Collect([](SysDesController& c) { c.AddOSInformation(); });
    EXPECT_EQ(Children(*doc, "/MsInfo/OSInformation"), "Kernel=Linux 6.1.0-28-amd64|Architecture=aarch64");
}

TEST(Collectors, HardwareThroughWmi)
{
    // Without sources: empty texts, no channel, no battery, no volume.
    auto doc = Collect([](SysDesController& c) {
        c.AddMotherboardInfo();
        c.AddMemoryInfo();
        c.AddBatteryInfo();
        c.AddVolumesInfo();
    });
    EXPECT_EQ(Children(*doc, "/MsInfo/Motherboard"), "Product=|Manufacturer=|SerialNumber=|Version=");
    EXPECT_EQ(Children(*doc, "/MsInfo/MemoryInfo"), "Channels=0");
    EXPECT_FALSE(doc->GetNode("/MsInfo/BatteryInfo").IsOk());
    EXPECT_FALSE(doc->GetNode("/MsInfo/VolumeInfo").IsOk());

    sysdesc_test::WriteNotebook();
    WriteHostFile("run/udev/data/+dmi:id",
                  "E:MEMORY_DEVICE_0_PRESENT=1\nE:MEMORY_DEVICE_0_SIZE=8589934592\n"
                  "E:MEMORY_DEVICE_0_SPEED_MTS=3200\nE:MEMORY_DEVICE_0_CONFIGURED_SPEED_MTS=2933\n"
                  "E:MEMORY_DEVICE_1_PRESENT=1\nE:MEMORY_DEVICE_1_SIZE=8589934592\n");
    testsupport::BatteryFixture second;
    second.name = "BAT1";
    second.manufacturer = "Other & Co";
    testsupport::AddBattery(second);
    doc = Collect([](SysDesController& c) {
        c.AddMotherboardInfo();
        c.AddOSLanguageInfo();
        c.AddMemoryInfo();
        c.AddBatteryInfo();
    });
    EXPECT_EQ(Children(*doc, "/MsInfo/Motherboard"),
              "Product=0M51J7|Manufacturer=Example Maker|SerialNumber=|Version=A00");
    EXPECT_EQ(Text(*doc, "/MsInfo/OSLanguage/LCID"), "1033");
    EXPECT_EQ(Text(*doc, "/MsInfo/MemoryInfo/Channels"), "2");
    EXPECT_EQ(Children(*doc, "/MsInfo/MemoryInfo/Channel[@Id=\"1\"]"),
              "Speed=3200 MHz|ConfiguredClockSpeed=2933 MHz|Capacity=8589934592");
    EXPECT_EQ(Children(*doc, "/MsInfo/MemoryInfo/Channel[@Id=\"2\"]"),
              "Speed=Unknown|ConfiguredClockSpeed=Unknown|Capacity=8589934592");

    const Xml2NodeArray batteries = doc->SelectDocumentNodes("/MsInfo/BatteryInfo");
    ASSERT_EQ(batteries.GetCount(), 2u);
    EXPECT_EQ(batteries[0].GetAttribute("Index"), "0");
    EXPECT_EQ(Text(*doc, "/MsInfo/BatteryInfo[@Index=\"0\"]/InstanceName"), "BAT0");
    EXPECT_EQ(Text(*doc, "/MsInfo/BatteryInfo[@Index=\"0\"]/CycleCount"), "121");
    EXPECT_EQ(Text(*doc, "/MsInfo/BatteryInfo[@Index=\"0\"]/FullChargedCapacity"), "45000");
    EXPECT_EQ(Text(*doc, "/MsInfo/BatteryInfo[@Index=\"1\"]/ManufactureName"), "Other & Co");
    EXPECT_EQ(Text(*doc, "/MsInfo/BatteryInfo[@Index=\"1\"]/CycleCount"), "");  // no count
    // All 30 children in the record's order.
    std::vector<std::string> names;
    for (Xml2Node c = batteries[0].GetChildren(); c.IsOk(); c = c.GetNext())
        names.push_back(c.GetName().utf8_string());
    ASSERT_EQ(names.size(), 30u);
    EXPECT_EQ(names[10], "Frequency_Object");
    EXPECT_EQ(names[13], "Granularity0");
    EXPECT_EQ(names[28], "FullChargedCapacity");
    EXPECT_EQ(names[29], "CycleCount");
}

TEST(Collectors, EncryptableVolumes)
{
    // A plain root partition and an encrypted data volume mapped from another partition.
    WriteHostFile("proc/mounts", "/dev/nvme0n1p2 / ext4 rw 0 0\n/dev/dm-0 /data ext4 rw 0 0\n"
                                 "tmpfs /tmp tmpfs rw 0 0\n");
    WriteHostFile("sys/class/block/nvme0n1p2/size", "1000000\n");
    WriteHostFile("sys/class/block/nvme0n1p2/partition", "2\n");
    WriteHostFile("sys/class/block/dm-0/size", "2000000\n");
    WriteHostFile("sys/class/block/dm-0/dm/uuid", "CRYPT-LUKS2-0123-data\n");
    std::filesystem::create_directories(testsupport::HostDir() + "/dev/disk/by-label");
    std::filesystem::create_symlink("../../nvme0n1p2", testsupport::HostDir() + "/dev/disk/by-label/root");
    auto doc = Collect([](SysDesController& c) { c.AddVolumesInfo(); });
    const Xml2NodeArray volumes = doc->SelectDocumentNodes("/MsInfo/VolumeInfo");
    ASSERT_EQ(volumes.GetCount(), 2u);
    // Key order: "/dev/dm-0" before "/dev/nvme0n1p2".
    EXPECT_EQ(volumes[0].GetAttribute("VolumeLetter"), "/data");
    EXPECT_EQ(volumes[0].GetAttribute("VolumeUse"), "UnKnown");
    EXPECT_EQ(volumes[0].GetAttribute("VolumeType"), "FixedDataVolume");
    EXPECT_EQ(volumes[0].GetAttribute("BootVolume"), "false");
    EXPECT_EQ(Text(*doc, "/MsInfo/VolumeInfo[1]/Item[@Name=\"Protection Status\"]/@Value"), "Protection On");
    EXPECT_EQ(Text(*doc, "/MsInfo/VolumeInfo[1]/Item[@Name=\"Conversion Status\"]/@Value"), "FullyEncrypted");
    EXPECT_EQ(Text(*doc, "/MsInfo/VolumeInfo[1]/Item[@Name=\"Encryption Method\"]/@Value"), "UnKnown");
    EXPECT_EQ(volumes[1].GetAttribute("VolumeLetter"), "/");
    EXPECT_EQ(volumes[1].GetAttribute("VolumeUse"), "root");
    EXPECT_EQ(volumes[1].GetAttribute("VolumeType"), "OS Volume");
    EXPECT_EQ(Text(*doc, "/MsInfo/VolumeInfo[2]/Item[@Name=\"Size\"]/@Value"), "512000000");
    EXPECT_EQ(Text(*doc, "/MsInfo/VolumeInfo[2]/Item[@Name=\"Encryption Method\"]/@Value"), "None");
    EXPECT_EQ(Text(*doc, "/MsInfo/VolumeInfo[2]/Item[@Name=\"Protection Status\"]/@Value"), "Protection Off");
}

TEST(Collectors, DiskDrivePolicies)
{
    auto doc = Collect([](SysDesController& c) { c.AddDiskDrivePoliciesInfo(); });
    EXPECT_TRUE(doc->GetNode("/MsInfo/DiskDrivePolicies").IsOk());  // the query works, no disk
    EXPECT_EQ(Children(*doc, "/MsInfo/DiskDrivePolicies"), "");

    sysdesc_test::WriteNotebook();
    WriteHostFile("sys/block/sdc/size", "1000\n");  // a disk whose cache the kernel does not state
    WriteHostFile("sys/block/sdc/removable", "1\n");
    doc = Collect([](SysDesController& c) { c.AddDiskDrivePoliciesInfo(); });
    const Xml2NodeArray disks = doc->SelectDocumentNodes("/MsInfo/DiskDrivePolicies/Disk");
    ASSERT_EQ(disks.GetCount(), 3u);
    EXPECT_EQ(disks[0].GetAttribute("Name"), "/dev/nvme0n1");
    EXPECT_EQ(disks[0].GetAttribute("Index"), "0");
    EXPECT_EQ(disks[0].GetAttribute("Model"), "SAMSUNG MZVLB256HBHQ-000L7");
    EXPECT_EQ(Children(*doc, "/MsInfo/DiskDrivePolicies/Disk[@Index=\"0\"]"),
              "UserWriteCacheSetting=Enabled|CacheIsPowerProtected=Default");
    EXPECT_EQ(Children(*doc, "/MsInfo/DiskDrivePolicies/Disk[@Index=\"1\"]"),
              "UserWriteCacheSetting=Disabled|CacheIsPowerProtected=Default");
    EXPECT_EQ(Children(*doc, "/MsInfo/DiskDrivePolicies/Disk[@Index=\"2\"]"),
              "UserWriteCacheSetting=Default|CacheIsPowerProtected=Default");
}

TEST(Collectors, DiskPolicyValuesOfTheRegistryWin)
{
    sysdesc_test::WriteVirtualMachine();
    // The device key of the disk-drive class's id for vda.
    const std::string key = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\SCSI\\DISK&VEN_SCSI&PROD_VDA\\vda";
    SetDword(key + "\\Device Parameters\\Disk", "CacheIsPowerProtected", 1);
    SetDword(key + "\\Device Parameters\\Disk", "UserWriteCacheSetting", 1);
    auto doc = Collect([](SysDesController& c) { c.AddDiskDrivePoliciesInfo(); });
    EXPECT_EQ(Children(*doc, "/MsInfo/DiskDrivePolicies/Disk"),
              "UserWriteCacheSetting=Enabled|CacheIsPowerProtected=Enabled");
}

TEST(Collectors, GraphicsByTheWindowsVersion)
{
    sysdesc_test::WriteDesktop();
    // Windows 10: no adapter list, and the empty report gives no display rows to fall back on.
    auto doc = Collect([](SysDesController& c) { c.AddGraphicsInfo(); });
    EXPECT_FALSE(doc->GetNode("/MsInfo/graphics").IsOk());

    SetDword(kCurrentVersion, "CurrentMajorVersionNumber", 6);
    doc = Collect([](SysDesController& c) { c.AddGraphicsInfo(); });
    EXPECT_EQ(Children(*doc, "/MsInfo/graphics/item"),
              "Description=Vendor 10de Device 2484|Discrete=true|DedicatedVideoMemory=8192|"
              "DedicatedSystemMemory=0|SharedSystemMemory=0");
}

TEST(Collectors, CaptureDevices)
{
    auto doc = Collect([](SysDesController& c) { c.AddHDVideoCaptureInfo(); });
    ASSERT_TRUE(doc->GetNode("/MsInfo/HDVideoCapture").IsOk());
    EXPECT_EQ(doc->GetNode("/MsInfo/HDVideoCapture").GetChildCount(), 0);

    WriteHostFile("sys/class/dvb/dvb0.frontend0/dev", "212:0\n");
    WriteHostFile("sys/class/dvb/dvb0.demux0/dev", "212:4\n");
    doc = Collect([](SysDesController& c) { c.AddHDVideoCaptureInfo(); });
    EXPECT_EQ(Children(*doc, "/MsInfo/HDVideoCapture"), "item=UnspecifiedName");
}

TEST(Collectors, ScreenResolution)
{
    if (std::getenv("DISPLAY")) {
        auto doc = Collect([](SysDesController& c) { c.AddScreenResolutionInfo(); });
        const wxString text = wxString::FromUTF8(Text(*doc, "/MsInfo/ScreenResolution"));
        long w = 0, h = 0, hz = -1;
        // The size always; a rate only where the display tells one (Xvfb tells none).
        const int read = std::sscanf(text.utf8_string().c_str(), "%ld x %ld x %ld hertz", &w, &h, &hz);
        EXPECT_TRUE(read == 2 || (read == 3 && hz > 0)) << text;
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
    }
    testsupport::ScopedEnv noDisplay("DISPLAY");
    auto doc = Collect([](SysDesController& c) { c.AddScreenResolutionInfo(); });
    EXPECT_EQ(Text(*doc, "/MsInfo/ScreenResolution"), "Not Available");
}

TEST(Collectors, BrightnessToolValues)
{
    auto doc = Collect([](SysDesController& c) { c.AddBrightnessProfilerInfo(); });
    EXPECT_EQ(Children(*doc, "/MsInfo/BrightnessProfiler"),
              "BlackLuminance=N/A|BlackLuminanceOSReported=N/A|Brightness=N/A|BuildDate=N/A|"
              "Complete=N/A|TargetLuminance=N/A|Version=N/A");
    const std::string key = "HKCU\\SOFTWARE\\Wow6432Node\\Halvren\\Sorvane25";
    SetString(key, "black luminance", "0.21");
    SetString(key, "brightness", "150");
    SetDword(key, "version", 3);
    doc = Collect([](SysDesController& c) { c.AddBrightnessProfilerInfo(); });
    EXPECT_EQ(Children(*doc, "/MsInfo/BrightnessProfiler"),
              "BlackLuminance=0.21|BlackLuminanceOSReported=N/A|Brightness=150|BuildDate=N/A|"
              "Complete=N/A|TargetLuminance=N/A|Version=3");
}

TEST(Collectors, PowerPlanAndDisplaySettings)
{
    auto doc = Collect([](SysDesController& c) {
        c.AddPowerPolicyInfo();
        c.AddDisplayInfo();
    });
    EXPECT_EQ(Text(*doc, "/MsInfo/PowerPolicy/Active"), "Balanced");

    platform::PowerSchemeStore store;
    ASSERT_TRUE(store.Open());
    const char* display = platform::PowerSchemeStore::DisplaySubgroup;
    const char* balanced = platform::PowerSchemeStore::Balanced;
    ASSERT_TRUE(store.WriteValue(balanced, display, "aded5e82-b909-4619-9949-f5d71dac0bcb",
                                 platform::PowerSource::DC, 70));
    ASSERT_TRUE(store.WriteValue(balanced, display, "17aaa29b-8b43-4b94-aafe-35f64daaf1ee",
                                 platform::PowerSource::DC, 120));
    ASSERT_TRUE(store.WriteFriendlyName(balanced, "Équilibré & <sûr>"));
    doc = Collect([](SysDesController& c) {
        c.AddPowerPolicyInfo();
        c.AddDisplayInfo();
    });
    EXPECT_EQ(Text(*doc, "/MsInfo/PowerPolicy/Active"), "Équilibré & <sûr>");
    EXPECT_EQ(Children(*doc, "/MsInfo/DisplayInfo"),
              "NormalBrightness=70|DimmedBrightness=Not Available|DimAfter=120");
    // A panel with a backlight: its own level (actual over maximum), whatever the plan says.
    testsupport::WriteHostFile("sys/class/backlight/acpi_video0/max_brightness", "15\n");
    testsupport::WriteHostFile("sys/class/backlight/acpi_video0/actual_brightness", "9\n");
    doc = Collect([](SysDesController& c) { c.AddDisplayInfo(); });
    EXPECT_EQ(Children(*doc, "/MsInfo/DisplayInfo"),
              "NormalBrightness=60|DimmedBrightness=Not Available|DimAfter=120");

    // A name that does not fit 256 bytes (UTF-16 with its terminator) leaves the element out.
    ASSERT_TRUE(store.WriteFriendlyName(balanced, std::string(127, 'x')));
    doc = Collect([](SysDesController& c) { c.AddPowerPolicyInfo(); });
    EXPECT_FALSE(doc->GetNode("/MsInfo/PowerPolicy").IsOk());
    ASSERT_TRUE(store.WriteFriendlyName(balanced, std::string(126, 'x')));
    doc = Collect([](SysDesController& c) { c.AddPowerPolicyInfo(); });
    EXPECT_TRUE(doc->GetNode("/MsInfo/PowerPolicy").IsOk());
}

TEST(Collectors, WindowsSecurityStatesAreNotAvailable)
{
    // Whatever the emulated Windows identity was seeded or set with, the machine has no such
    // services: no state of theirs is reported as a fact.
    auto collect = [] {
        return Collect([](SysDesController& c) {
            c.AddTamperProtectionInfo();
            c.AddWindowsDefenderInfo();
            c.AddWindowsSecurityCenterInfo();
            c.AddMemoryIntegrityInfo();
        });
    };
    auto expectNotAvailable = [](const Xml2Document& doc) {
        for (const char* path : {"/MsInfo/TamperProtection/State", "/MsInfo/WindowsDefenderAntivirus/State",
                                 "/MsInfo/WindowsSecurityCenter/State", "/MsInfo/MemoryIntegrity/Enabled"})
            EXPECT_EQ(Text(doc, path), "Not Available") << path;
    };
    expectNotAvailable(*collect());

    SetDword("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows Defender\\Features", "TamperProtection", 5);
    SetDword("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\WinDefend", "Start", 4);
    SetDword("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\wscsvc", "Start", 4);
    SetDword("HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\DeviceGuard\\Scenarios\\"
             "HypervisorEnforcedCodeIntegrity",
             "Enabled", 1);
    expectNotAvailable(*collect());
}

TEST(Collectors, PowerSourceAndQuietLogs)
{
    testsupport::AddMains(true);
    testsupport::LogCapture log;
    auto doc = Collect([](SysDesController& c) {
        c.AddPowerSourceInfo();
        // Windows facts that a Linux machine lacks are no errors.
        c.AddKeyboardInfo();
        c.AddDirectXInfo();
        c.AddDotNetInfo();
        c.AddVisualEffectsInfo();
        c.AddMemoryIntegrityInfo();
    });
    EXPECT_EQ(Text(*doc, "/MsInfo/PowerSource/Status"), "AC");
    for (const auto& record : log.Records())
        EXPECT_GT(record.level, wxLOG_Warning) << record.text;
    EXPECT_TRUE(log.Contains(wxLOG_Info, "Can't open registry key"));
}
