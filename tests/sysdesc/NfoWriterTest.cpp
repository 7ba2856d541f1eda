// The description writer program (bin/msinfo32) over simulated machines and, read-only, over
// the machine the tests run on.
#include "common/Xml2Document.h"
#include "support/TestSupport.h"
#include "sysdesc/MSInfo32.h"
#include "sysdesc/SysdescFixtures.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace sysdesc_test;

namespace {

// Every row of the report that the reader, the run's check or the report page asks for.
const char* const kRequiredRows[] = {
    "OS Name", "Version", "Processor", "BIOS Version/Date", "BaseBoard Manufacturer",
    "Secure Boot State", "Installed Physical Memory (RAM)", "Total Physical Memory",
    "Available Physical Memory", "Total Virtual Memory", "Available Virtual Memory",
    "Hyper-V - Virtualization Enabled in Firmware", "Virtualization-based security",
    "Hardware Abstraction Layer",
};

// Finds the Data entry of the System Summary category whose Item text equals label and returns its
// Value text, or "<missing>" when no node matches. The label is pasted into the XPath between
// double quotes exactly as given.
std::string Value(const Xml2Document& doc, const std::string& label)
{
    const Xml2Node node = doc.GetNode(
        "/MsInfo/Category[@name=\"System Summary\"]/Data[Item/text()=\"" + label + "\"]/Value");
    return node.IsOk() ? node.GetContent(true).utf8_string() : "<missing>";
}

// Writes the description of the current host folder and loads it as the collection does.
void WriteAndLoad(Xml2Document& doc)
{
    const std::string file = testsupport::MakeTempDir("nfo") + "/DEMO1.tmp";
    ASSERT_EQ(RunWriter(file), 0);
    // A finished run must leave no file with ".part" appended next to the target.
    EXPECT_FALSE(std::filesystem::exists(file + ".part"));
    doc.SetEncoding("utf-8");
    ASSERT_TRUE(doc.LoadFromFile(wxFileName(file)));
}

// Each required row is checked, and a failure names its label. At least one Data entry under
// Components/Storage/Disks is also demanded, so even the empty host must write a disk row.
void ExpectRequiredRows(const Xml2Document& doc)
{
    for (const char* label : kRequiredRows)
        EXPECT_NE(Value(doc, label), "<missing>") << label;
    EXPECT_FALSE(doc.SelectDocumentNodes("//MsInfo/Category[@name=\"System Summary\"]/Category[@name=\"Components\"]"
                                         "/Category[@name=\"Storage\"]/Category[@name=\"Disks\"]/Data")
                     .IsEmpty());
}

}  // namespace

TEST(NfoWriter, NotebookDescribesItsFacts)
{
    WriteNotebook();
    Xml2Document doc;
    WriteAndLoad(doc);
    ExpectRequiredRows(doc);
    MSInfo32 reader(&doc);
    EXPECT_EQ(reader.GetOSName(), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(reader.GetOSVersion(), "12.8");
    // The Version row joins debian_version "12.8" and the kernel release with " Build ", while
    // GetOSVersion returns only the first part.
    EXPECT_EQ(Value(doc, "Version"), "12.8 Build 6.1.0-28-amd64");
    // The four processor blocks give 4 logical processors, and their core ids 0,1,0,1 give 2
    // cores.
    EXPECT_EQ(reader.GetProcessor(),
              "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz, 1900 Mhz, 2 Core(s), 4 Logical Processor(s)");
    EXPECT_EQ(reader.GetSecureBootState(), "On");
    EXPECT_EQ(reader.GetVirtualization(), "Enabled in firmware");
    EXPECT_EQ(reader.GetVirtualizationBasedSecurity(), "Not Available");  // a Windows feature
    // Two modules of 8589934592 bytes give 16.0 GB. MemTotal 16252928 kB / 1048576 gives 15.5 GB,
    // and MemAvailable 10349568 kB gives 9.87 GB. MemTotal plus SwapTotal (1048576) is 17301504
    // kB, which gives 16.5 GB.
    EXPECT_EQ(Value(doc, "Installed Physical Memory (RAM)"), "16.0 GB");
    EXPECT_EQ(Value(doc, "Total Physical Memory"), "15.5 GB");
    EXPECT_EQ(Value(doc, "Available Physical Memory"), "9.87 GB");
    EXPECT_EQ(Value(doc, "Total Virtual Memory"), "16.5 GB");
    // 15500 is the 15.5 GB row times 1000, not the 15872 MiB that meminfo holds.
    EXPECT_EQ(reader.GetMemorySizeMB(), 15500);
    EXPECT_EQ(reader.GetBaseBoardManufacturer(), "Example Maker");

    wxArrayString drives;
    reader.GetDriveList(drives);
    ASSERT_EQ(drives.size(), 1u);  // the USB stick is removable media
    // 500118192 sectors × 512 = 256,060,514,304 bytes, which divided by 1024^3 is 238.47 GB.
    EXPECT_EQ(drives[0], "238.47 GB (256,060,514,304 bytes) SAMSUNG MZVLB256HBHQ-000L7");

    wxArrayString names, versions;
    reader.GetDisplayAdapterNames(names);
    reader.GetDisplayDriverVersions(versions);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "Vendor 8086 Device 5917");
    EXPECT_EQ(versions[0], "6.1.0-28-amd64");
    std::vector<DisplayAdapterRecord*> adapters;
    reader.GetDisplayAdapterRecords(adapters);
    ASSERT_EQ(adapters.size(), 1u);
    // Built from the card's vendor, device, subsystem device, subsystem vendor and revision files;
    // the driver name comes from the card's driver link.
    EXPECT_EQ(adapters[0]->pnpDeviceId, "PCI\\VEN_8086&DEV_5917&SUBSYS_07E41028&REV_07");
    EXPECT_EQ(adapters[0]->resolution, "1920 x 1080 x 60 hertz");
    EXPECT_EQ(adapters[0]->installedDrivers, "i915");
    delete adapters[0];

    wxArrayString nics, addresses;
    reader.GetEthernetAdapters(nics, addresses);
    ASSERT_EQ(nics.size(), 1u);
    // ifindex 2 is shown zero-padded to eight digits.
    EXPECT_EQ(nics[0], "[00000002] enp0s31f6");
    EXPECT_EQ(addresses[0], "192.168.1.23");
}

// The BIOS vendor holds "&", "<", ">" and non-ASCII letters. It must read back unchanged from the
// written file, and again after the document is turned into text and parsed.
TEST(NfoWriter, OutsideTextStaysLiteral)
{
    WriteNotebook();
    Xml2Document doc;
    WriteAndLoad(doc);
    EXPECT_EQ(Value(doc, "BIOS Version/Date"),
              std::string(kNotebookBiosVendor) + " 1.21.0, 10/24/2023");
    // And again after a round trip through the stored text, as a project keeps it.
    Xml2Document copy;
    ASSERT_TRUE(copy.LoadFromString(doc.ToString(false)));
    EXPECT_EQ(Value(copy, "BIOS Version/Date"),
              std::string(kNotebookBiosVendor) + " 1.21.0, 10/24/2023");
}

TEST(NfoWriter, DesktopWithoutBatteryOrModules)
{
    WriteDesktop();
    Xml2Document doc;
    WriteAndLoad(doc);
    ExpectRequiredRows(doc);
    MSInfo32 reader(&doc);
    EXPECT_EQ(reader.GetSecureBootState(), "Off");
    // The desktop has no udev memory data, so the row exists but holds "Not Available".
    EXPECT_EQ(Value(doc, "Installed Physical Memory (RAM)"), "Not Available");
    EXPECT_EQ(reader.GetProcessor(),
              "AMD Ryzen 5 5600X 6-Core Processor, 2112 Mhz, 2 Core(s), 2 Logical Processor(s)");
    wxArrayString drives;
    reader.GetDriveList(drives);
    ASSERT_EQ(drives.size(), 1u);
    // 1953525168 sectors × 512 = 1,000,204,886,016 bytes, which is 931.51 GB.
    EXPECT_EQ(drives[0], "931.51 GB (1,000,204,886,016 bytes) WDC WD10EZEX-08W");
    std::vector<DisplayAdapterRecord*> adapters;
    reader.GetDisplayAdapterRecords(adapters);
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_EQ(adapters[0]->adapterRam, "8.00 GB (8,589,934,592 bytes)");
    EXPECT_EQ(adapters[0]->resolution, "Not Available");
    delete adapters[0];
}

TEST(NfoWriter, VirtualMachineWithoutFirmwareFacts)
{
    WriteVirtualMachine();
    Xml2Document doc;
    WriteAndLoad(doc);
    ExpectRequiredRows(doc);
    MSInfo32 reader(&doc);
    EXPECT_EQ(reader.GetBIOSVersion(), "Not Available");
    EXPECT_EQ(reader.GetBaseBoardManufacturer(), "Not Available");
    // No EFI variable at all gives "Unsupported", unlike the desktop's "Off" for a variable
    // holding 0.
    EXPECT_EQ(reader.GetSecureBootState(), "Unsupported");
    EXPECT_EQ(reader.GetVirtualization(), "Enabled in hardware");
    wxArrayString drives;
    reader.GetDriveList(drives);
    ASSERT_EQ(drives.size(), 1u);  // the loop device is no disk
    // 41943040 sectors × 512 = 21,474,836,480 bytes, which is 20.00 GB; the empty model leaves the
    // device name.
    EXPECT_EQ(drives[0], "20.00 GB (21,474,836,480 bytes) vda");
}

TEST(NfoWriter, EmptyHostStillWritesEveryRequiredRow)
{
    Xml2Document doc;
    WriteAndLoad(doc);
    ExpectRequiredRows(doc);
    EXPECT_EQ(Value(doc, "Processor"), "Not Available");
    EXPECT_EQ(Value(doc, "Total Virtual Memory"), "Not Available");
    EXPECT_EQ(Value(doc, "Hyper-V - Virtualization Enabled in Firmware"), "Not Available");
}

TEST(NfoWriter, RefusesBadArgumentsAndUnwritableFiles)
{
    const platform::ProcessResult usage = platform::Process::Run({SORVANE_MSINFO_TOOL, "/report", "x"});
    // An unknown switch must end with status 2; a target inside a missing folder must end with
    // status 1.
    EXPECT_EQ(usage.status.Code(), 2);
    EXPECT_EQ(RunWriter(testsupport::ScratchDir() + "/no/such/folder/file.nfo"), 1);
}

// The machine the tests run on, read only: the writer must not fail, and every required row is
// there (with "Not Available" where this machine has no fact).
TEST(NfoWriter, RealMachineReadOnly)
{
    // ScopedEnv changes BENCHMARK_HOST until the test ends, so the writer reads this machine
    // instead of a simulated folder.
    testsupport::ScopedEnv realMachine("BENCHMARK_HOST");
    Xml2Document doc;
    WriteAndLoad(doc);
    ExpectRequiredRows(doc);
    for (const char* label : kRequiredRows)
        EXPECT_NE(Value(doc, label), "") << label;
}
