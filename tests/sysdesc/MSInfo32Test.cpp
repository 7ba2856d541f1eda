// The description readers over hand-made descriptions: every question of the report reader, its
// minimum-information check, the component lists and the null reader.
#include "common/Xml2Document.h"
#include "support/TestSupport.h"
#include "sysdesc/MSInfo32.h"
#include "sysdesc/SysDesParseNULL.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds one report row the way the writer emits it: a Data element whose Item label and Value
// text each sit in a CDATA section, so characters such as "&" or "<" in a label or value reach the
// reader unescaped.
std::string Row(const std::string& item, const std::string& value)
{
    return "<Data><Item><![CDATA[" + item + "]]></Item><Value><![CDATA[" + value +
           "]]></Value></Data>";
}

// Elements that sit directly under MsInfo, after the report categories. Several are deliberately
// doubled or partial: two DarkMode elements, two BatteryInfo records, and a single Disk policy
// with Index 0. The tests below rely on these, for example index 1 answering "Unknown".
const char* const kOwnElements = R"(
  <graphics/>
  <HDVideoCapture/>
  <ScreenResolution>1920 x 1080 x 60 hertz</ScreenResolution>
  <BrightnessProfiler><Complete>True</Complete></BrightnessProfiler>
  <VisualEffects><VisualFXSetting>Custom</VisualFXSetting><EnableDesktopComposition>Enabled</EnableDesktopComposition></VisualEffects>
  <DiskDrivePolicies>
    <Disk Name="/dev/nvme0n1" Index="0" Model="SAMSUNG"><UserWriteCacheSetting>Enabled</UserWriteCacheSetting><CacheIsPowerProtected>Default</CacheIsPowerProtected></Disk>
  </DiskDrivePolicies>
  <OSLanguage><Lang>en-US</Lang><LCID>1033</LCID></OSLanguage>
  <Motherboard><Product>0M51J7</Product><Manufacturer>Example Maker</Manufacturer><SerialNumber/><Version>A00</Version></Motherboard>
  <VolumeInfo VolumeLetter="/" VolumeUse="root" VolumeType="OS Volume" BootVolume="true">
    <Item Name="Size" Value="255018496000"/><Item Name="Protection Status" Value="Protection On"/>
  </VolumeInfo>
  <BatteryInfo Index="0"><ManufactureName>Halcyon</ManufactureName><DeviceName>HB-45</DeviceName><UniqueID>0042HalcyonHB-45</UniqueID><DesignedCapacity>50000</DesignedCapacity><FullChargedCapacity>45000</FullChargedCapacity><CycleCount>121</CycleCount></BatteryInfo>
  <BatteryInfo Index="1"><ManufactureName>Other</ManufactureName></BatteryInfo>
  <PowerPolicy><Active>Balanced</Active></PowerPolicy>
  <DisplayInfo><NormalBrightness>70</NormalBrightness><DimmedBrightness>30</DimmedBrightness><DimAfter>120</DimAfter></DisplayInfo>
  <OSInformation><OSBuildNumber>3570</OSBuildNumber></OSInformation>
  <TamperProtection><State>Not Available</State></TamperProtection>
  <WindowsDefenderAntivirus><State>Disabled</State></WindowsDefenderAntivirus>
  <WindowsSecurityCenter><State>Enabled</State></WindowsSecurityCenter>
  <MemoryInfo><Channels>2</Channels><Channel Id="1"><Speed>2400 MHz</Speed><ConfiguredClockSpeed>2400 MHz</ConfiguredClockSpeed><Capacity>8589934592</Capacity></Channel></MemoryInfo>
  <MemoryIntegrity><Enabled>Disabled</Enabled></MemoryIntegrity>
  <DarkMode><State>Enabled/Enabled</State></DarkMode>
  <DarkMode><State>Disabled/Disabled</State></DarkMode>
  <ActiveOverlayPowerScheme><PowerType>DC</PowerType><PowerPlanName/><PowerPlanMode>Balanced</PowerPlanMode><PowerSliderPosition>Better Battery</PowerSliderPosition></ActiveOverlayPowerScheme>
)";

// A whole description: report rows (as the writer makes them) and the own elements.
std::string FullDescription(const std::string& summaryExtra = std::string())
{
    // The summaryExtra rows go after the last summary row and before the Components category, so
    // they stay direct children of System Summary and SummaryRow queries find them. The four
    // closing tags at the end close Disks, Storage, Components and System Summary, in that order.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><MsInfo><Category name=\"System Summary\">" +
           Row("OS Name", "Debian GNU/Linux 12 (bookworm)") + Row("Version", "10.0.19045 Build 19045") +
           Row("Processor", "CPU A, 1900 Mhz, 4 Core(s), 8 Logical Processor(s)") +
           Row("Processor", "CPU B") + Row("BIOS Version/Date", "Example 1.21.0, 10/24/2023") +
           Row("BaseBoard Manufacturer", "Example Maker") + Row("Secure Boot State", "On") +
           Row("Hardware Abstraction Layer", "#1 SMP") +
           Row("Installed Physical Memory (RAM)", "16.0 GB") +
           Row("Total Physical Memory", "15.5 GB") + Row("Available Physical Memory", "9.87 GB") +
           Row("Total Virtual Memory", "16.5 GB") + Row("Available Virtual Memory", "10.9 GB") +
           Row("Virtualization-based security", "Not enabled") +
           Row("Hyper-V - Virtualization Enabled in Firmware", "Yes") + summaryExtra +
           "<Category name=\"Components\">"
           "<Category name=\"Display\">" +
           Row("Name", "Intel UHD 620") + Row("Driver Version", "6.1.0") + "</Category>" +
           "<Category name=\"Network\"><Category name=\"Adapter\">" + Row("Name", "[00000002] eth0") +
           Row("Adapter Type", "Ethernet 802.3") + Row("IP Address", "192.168.1.23") +
           Row("Name", "[00000003] wwan0") + Row("Adapter Type", "Not Available") +
           "</Category></Category>" +
           "<Category name=\"Storage\"><Category name=\"Disks\">" + Row("Description", "Disk drive") +
           Row("Model", "SAMSUNG") + Row("Media Type", "Fixed hard disk media") +
           Row("Size", "238.47 GB (256,052,966,400 bytes)") + Row("Description", "Disk drive") +
           Row("Model", "USB Flash") + Row("Media Type", "Removable media") +
           Row("Size", "14.91 GB (16,008,609,792 bytes)") +
           "</Category></Category></Category></Category>" + kOwnElements + "</MsInfo>";
}

// A reader over its own document.
struct Described {
    // The reader below receives this document's address. Members are destroyed in reverse order,
    // so the reader goes before the document it points into.
    Xml2Document doc;
    std::unique_ptr<MSInfo32> reader;

    explicit Described(const std::string& text)
    {
        // EXPECT rather than ASSERT, so a failed load is reported but a reader is still built, and
        // the test body keeps running.
        EXPECT_TRUE(doc.LoadFromString(wxString::FromUTF8(text)));
        reader = std::make_unique<MSInfo32>(&doc);
    }

    // Removes every node the query selects.
    void Remove(const std::string& query)
    {
        // The whole selection is gathered before anything is detached, so removing nodes does not
        // disturb the set being walked. A query that selects nothing leaves the document
        // unchanged.
        const Xml2NodeArray nodes = doc.SelectDocumentNodes(query);
        for (size_t i = 0; i < nodes.GetCount(); ++i)
            nodes[i].GetParent().RemoveChild(Xml2Node(nodes[i]));
    }
};

// Selects only Data rows that are direct children of System Summary and whose Item text equals the
// label exactly, so rows inside Components never match. A duplicated label such as "Processor"
// selects every such row, and Remove then deletes all of them.
std::string SummaryRow(const std::string& label)
{
    return "/MsInfo/Category[@name=\"System Summary\"]/Data[Item/text()=\"" + label + "\"]";
}

// A description holding only these rows in one component category.
std::string Components(const std::string& path, const std::string& rows)
{
    // Turns a slash path into nested opening and closing Category tags. For "Storage/Disks", the
    // first pass finds the slash at 7, takes "Storage" and leaves "Disks". The second pass gets
    // npos, so substr takes the whole rest and empties it, giving two opens and two closes.
    std::string open, close;
    std::string rest = path;
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string name = rest.substr(0, slash);
        open += "<Category name=\"" + name + "\">";
        close = "</Category>" + close;
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    }
    // Wraps the categories in System Summary and Components, the same layout FullDescription uses,
    // so component lookups see these rows alone, with no summary rows and no own elements.
    return "<MsInfo><Category name=\"System Summary\"><Category name=\"Components\">" + open + rows +
           close + "</Category></Category></MsInfo>";
}

}  // namespace

TEST(MSInfo32, AnswersEveryQuestionOfACompleteDescription)
{
    Described d(FullDescription());
    MSInfo32& r = *d.reader;
    // Each getter runs once, while the vector is built. The index streamed on failure points back
    // to the row. Several answers combine sources: GetMemory joins the installed RAM row with the
    // channel count and clock from MemoryInfo. GetOSVersion keeps the three numbers before "
    // Build" and appends OSBuildNumber. GetOSVolumeProtection joins VolumeLetter with the
    // Protection Status item.
    const std::vector<std::pair<wxString, wxString>> answers = {
        {r.GetPowerPolicy(), "Balanced"},
        {r.GetPowerSliderPosition(), "Better Battery"},
        {r.GetMemoryIntegrity(), "Disabled"},
        {r.GetMemory(), "16.0 GB, 2 Channel, 2400 MHz"},
        {r.GetAvailablePhysicalMemory(), "9.87 GB"},
        {r.GetProcessor(), "CPU A, 1900 Mhz, 4 Core(s), 8 Logical Processor(s)"},
        {r.GetBaseBoardManufacturer(), "Example Maker"},
        {r.GetMotherboardProduct(), "0M51J7"},
        {r.GetOSName(), "Debian GNU/Linux 12 (bookworm)"},
        {r.GetOSVersion(), "10.0.19045.3570"},
        {r.GetOSLanguage(), "en-US"},
        {r.GetSecureBootState(), "On"},
        {r.GetOSVolumeProtection(), "Volume / Protection On"},
        {r.GetScreenResolution(), "1920 x 1080 x 60 hertz"},
        {r.GetNormalBrightness(), "70"},
        {r.GetDimmedBrightness(), "30"},
        {r.GetDimAfter(), "120"},
        {r.GetBIOSVersion(), "Example 1.21.0, 10/24/2023"},
        {r.GetVirtualization(), "Enabled in firmware"},
        {r.GetVirtualMemory(), "16.5 GB Total, 10.9 GB Free"},
        {r.GetVisualFXSetting(), "Custom"},
        {r.GetDesktopComposition(), "Enabled"},
        {r.GetNotAvailableText(), "Not Available"},
        {r.GetHardwareAbstractionLayer(), "#1 SMP"},
        {r.GetPowerSourceStatus(), ""},
        {r.GetTamperProtectionState(), "Not Available"},
        {r.GetDarkModeState(), "Enabled/Enabled"},  // the older of two
        {r.GetVirtualizationBasedSecurity(), "Disabled"},
        {r.GetBrightnessProfilerComplete(), "True"},
        {r.GetWindowsDefenderState(), "Disabled"},
        {r.GetWindowsSecurityCenterState(), "Enabled"},
        {r.GetDriveUserWriteCache(0), "Enabled"},
        {r.GetDrivePowerProtected(0), "Default"},
        {r.GetDriveUserWriteCache(1), "Unknown"},
    };
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i].first, answers[i].second) << "answer " << i;
    // 15500 comes from the Total Physical Memory row, "15.5 GB" taken at 1000 MB per GB, not from
    // the installed 16.0 GB.
    EXPECT_EQ(r.GetMemorySizeMB(), 15500);
    // The HDVideoCapture element exists but has no children, and that still answers false.
    EXPECT_FALSE(r.HasHDVideoCapture());
    EXPECT_FALSE(r.GetUnusedFlag());
    EXPECT_EQ(r.GetUnusedNumber(), -1);
    const wxArrayString processors = r.GetProcessorList();
    ASSERT_EQ(processors.size(), 2u);  // duplicate rows: the first answers, the list has both
    EXPECT_EQ(processors[1], "CPU B");

    // The capture starts just before the check, so it holds only what the check logs. A passing
    // check is expected to log nothing at all.
    testsupport::LogCapture log;
    EXPECT_TRUE(r.HasValidMinimumSystemInformation());
    EXPECT_TRUE(log.Records().empty());
}

// Each case rebuilds a full description and removes the listed nodes. The check must then fail and
// log exactly one Info record: the method name, a colon and the message. The final case removes
// two facts, and only the BIOS message appears, so the BIOS check comes first and the check stops
// at the first failure.
TEST(MSInfo32, MinimumInformationNamesTheFirstMissingFact)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{SummaryRow("BIOS Version/Date")}, "BIOS Information not found"},
        {{"/MsInfo/Motherboard/Product"}, "Motherboard type Information not found"},
        {{SummaryRow("Processor")}, "CPU Count Information not found"},
        {{SummaryRow("Installed Physical Memory (RAM)")}, "Memory Size Information not found"},
        {{SummaryRow("Total Virtual Memory")}, "Total Virtual Memory Information not found"},
        {{SummaryRow("Available Virtual Memory")}, "Free Virtual Memory Information not found"},
        {{SummaryRow("Hyper-V - Virtualization Enabled in Firmware")},
         "Virtualization Information not found"},
        {{SummaryRow("Secure Boot State")}, "Secure Boot Information not found"},
        {{"/MsInfo/ScreenResolution"}, "Resolution List Information not found"},
        {{"//Category[@name=\"Disks\"]/Data"}, "Drive List Information not found"},
        {{"//UserWriteCacheSetting"}, "Drive User Write List Information not found"},
        {{"//CacheIsPowerProtected"}, "Drive Power Protected List Information not found"},
        {{SummaryRow("OS Name")}, "OS Type Information not found"},
        {{SummaryRow("Version")}, "OS Version Information not found"},
        {{"/MsInfo/TamperProtection"}, "Tamper Protection Information not found"},
        {{"/MsInfo/WindowsSecurityCenter"}, "Windows Security Center Information not found"},
        // Only the first failure is told.
        {{SummaryRow("BIOS Version/Date"), "/MsInfo/WindowsSecurityCenter"},
         "BIOS Information not found"},
    };
    for (const auto& [removed, message] : cases) {
        Described d(FullDescription());
        for (const std::string& query : removed)
            d.Remove(query);
        testsupport::LogCapture log;
        EXPECT_FALSE(d.reader->HasValidMinimumSystemInformation()) << message;
        ASSERT_EQ(log.Records().size(), 1u) << message;
        EXPECT_EQ(log.Records()[0].text,
                  "MSInfo32::HasValidMinimumSystemInformation: " + message);
        EXPECT_EQ(log.Records()[0].level, wxLOG_Info);
    }
}

// The hypervisor row is added with an empty value and the firmware row is removed. The check still
// passes, and virtualization then reads "Enabled in hardware", so the label alone is enough.
TEST(MSInfo32, HypervisorRowAloneAnswersVirtualization)
{
    Described d(FullDescription(Row(
        "A hypervisor has been detected. Features required for Hyper-V will not be displayed.", "")));
    d.Remove(SummaryRow("Hyper-V - Virtualization Enabled in Firmware"));
    EXPECT_TRUE(d.reader->HasValidMinimumSystemInformation());
    EXPECT_EQ(d.reader->GetVirtualization(), "Enabled in hardware");
}

TEST(MSInfo32, ForeignLabelsAndPlainTextRows)
{
    // Labels of another language match nothing: the check stops at the BIOS.
    std::string german = FullDescription();
    // 17 is the length of "BIOS Version/Date". Only the first occurrence, the summary row's label,
    // is replaced.
    german.replace(german.find("BIOS Version/Date"), 17, "BIOS-Version/-Datum");
    Described foreign(german);
    testsupport::LogCapture log;
    EXPECT_FALSE(foreign.reader->HasValidMinimumSystemInformation());
    EXPECT_TRUE(log.Contains("BIOS Information not found"));

    // Rows without CDATA read the same; an escaped "&" is the character itself.
    Described plain(
        "<MsInfo><Category name=\"System Summary\"><Data><Item>OS Name</Item>"
        "<Value>R&amp;D OS</Value></Data><Data><Item> Version</Item><Value>1</Value></Data>"
        "</Category></MsInfo>");
    EXPECT_EQ(plain.reader->GetOSName(), "R&D OS");
    EXPECT_EQ(plain.reader->GetOSVersion(), "");  // a label with a leading blank is another label
}

// Each pair is the megabyte count GetMemorySizeMB is expected to give for that Total Physical
// Memory text. For example, "7.88 GB" gives 7880 at 1000 per GB, and "16,0 GB" reads the comma as
// a decimal mark, giving 16000.
TEST(MSInfo32, ValueRulesOfSingleRows)
{
    const std::vector<std::pair<std::string, int32_t>> memory = {
        {"15.8 GB", 15800}, {"8192 MB", 8192}, {"512 KB", 0}, {"2048", -2048},
        {"8,192.00 MB", 8}, {"7.88 GB", 7880}, {"16,0 GB", 16000}, {"64 MBytes", 64},
        {"GB", 0}, {"nan GB", 0},
    };
    for (const auto& [text, mb] : memory) {
        Described d(FullDescription());
        // Only the text of the existing row's Value changes, so every other fact of the full
        // description stays as it was.
        d.doc.GetNode(SummaryRow("Total Physical Memory") + "/Value").SetText(text);
        EXPECT_EQ(d.reader->GetMemorySizeMB(), mb) << text;
    }
    // Only the exact text "Yes" counts as enabled. Lower-case "yes" falls into the same answer as
    // "No".
    const std::vector<std::pair<std::string, std::string>> firmware = {
        {"Yes", "Enabled in firmware"}, {"No", "Disabled"}, {"yes", "Disabled"}};
    for (const auto& [text, answer] : firmware) {
        Described d(FullDescription());
        d.doc.GetNode(SummaryRow("Hyper-V - Virtualization Enabled in Firmware") + "/Value").SetText(text);
        EXPECT_EQ(d.reader->GetVirtualization(), answer) << text;
    }
    // "Not enabled" and "Off" map to Disabled, and "Not Available" passes through unchanged. Any
    // other text, the empty one included, maps to Enabled.
    const std::vector<std::pair<std::string, std::string>> vbs = {
        {"Not enabled", "Disabled"}, {"Off", "Disabled"}, {"Running", "Enabled"}, {"", "Enabled"},
        {"Not Available", "Not Available"}};
    for (const auto& [text, answer] : vbs) {
        Described d(FullDescription());
        d.doc.GetNode(SummaryRow("Virtualization-based security") + "/Value").SetText(text);
        EXPECT_EQ(d.reader->GetVirtualizationBasedSecurity(), answer) << text;
    }

    // With the supporting facts removed, each answer falls back rather than failing. Memory is
    // only the installed size, the version keeps its three numbers without a build, and protection
    // keeps the "Volume / " prefix with an empty status. The two virtualization answers become
    // empty, and the size becomes -1.
    Described d(FullDescription());
    d.Remove("/MsInfo/MemoryInfo");
    d.Remove("/MsInfo/OSInformation");
    d.Remove("//VolumeInfo/Item[@Name=\"Protection Status\"]");
    d.Remove(SummaryRow("Hyper-V - Virtualization Enabled in Firmware"));
    d.Remove(SummaryRow("Virtualization-based security"));
    d.Remove(SummaryRow("Total Physical Memory"));
    EXPECT_EQ(d.reader->GetMemory(), "16.0 GB");
    EXPECT_EQ(d.reader->GetOSVersion(), "10.0.19045");
    EXPECT_EQ(d.reader->GetOSVolumeProtection(), "Volume / ");
    EXPECT_EQ(d.reader->GetVirtualization(), "");
    EXPECT_EQ(d.reader->GetVirtualizationBasedSecurity(), "");
    EXPECT_EQ(d.reader->GetMemorySizeMB(), -1);

    // Without modules listed by the firmware there is no count or clock to state.
    const struct {
        const char* memoryInfo;
        const char* installed;
        const char* memory;
    } modules[] = {
        {"<Channels>0</Channels>", "Not Available", "Not Available"},
        {"<Channels>2</Channels><Channel Id=\"1\"><ConfiguredClockSpeed>Unknown</ConfiguredClockSpeed></Channel>",
         "16.0 GB", "16.0 GB, 2 Channel"},
        {"<Channels>1</Channels><Channel Id=\"1\"><ConfiguredClockSpeed>3200 MHz</ConfiguredClockSpeed></Channel>",
         "8.0 GB", "8.0 GB, 1 Channel, 3200 MHz"},
    };
    for (const auto& m : modules) {
        // A minimal description holding just the installed RAM row and the MemoryInfo element, so
        // nothing else can feed GetMemory.
        Described listed("<MsInfo><Category name=\"System Summary\"><Data><Item>Installed Physical Memory (RAM)</Item>"
                         "<Value>" + std::string(m.installed) + "</Value></Data></Category><MemoryInfo>" +
                         m.memoryInfo + "</MemoryInfo></MsInfo>");
        EXPECT_EQ(listed.reader->GetMemory(), m.memory) << m.memoryInfo;
    }
}

// Repeated elements are read in document order, and entries whose text is "Not Available" are
// passed over. Brightness answers 40, not 50, because the first usable entry wins.
TEST(MSInfo32, RepeatedElementsSkipNotAvailable)
{
    Described d("<MsInfo><ScreenResolution>Not Available</ScreenResolution>"
                "<ScreenResolution>1280 x 800 x 60 hertz</ScreenResolution>"
                "<DisplayInfo><NormalBrightness>Not Available</NormalBrightness></DisplayInfo>"
                "<DisplayInfo><NormalBrightness>40</NormalBrightness></DisplayInfo>"
                "<DisplayInfo><NormalBrightness>50</NormalBrightness></DisplayInfo>"
                "<BrightnessProfiler><Complete>true</Complete></BrightnessProfiler>"
                "<HDVideoCapture><item><Name>Tuner</Name></item></HDVideoCapture></MsInfo>");
    EXPECT_EQ(d.reader->GetScreenResolution(), "1280 x 800 x 60 hertz");
    EXPECT_EQ(d.reader->GetNormalBrightness(), "40");
    // A missing child gives the empty text, which ends the loop.
    EXPECT_EQ(d.reader->GetDimAfter(), "");
    // The profiler's text is compared case-sensitively: "true" answers "False", while "True" in
    // the full description answers "True".
    EXPECT_EQ(d.reader->GetBrightnessProfilerComplete(), "False");
    // Unlike the empty element in the full description, an HDVideoCapture with an item child
    // answers true.
    EXPECT_TRUE(d.reader->HasHDVideoCapture());

    Described single("<MsInfo><ScreenResolution>Not Available</ScreenResolution></MsInfo>");
    // When every candidate is "Not Available", that text itself is returned rather than the empty
    // text.
    EXPECT_EQ(single.reader->GetScreenResolution(), "Not Available");
}

TEST(MSInfo32, EmptyDescriptionAnswersEmpty)
{
    Described d("<?xml version=\"1.0\"?><MsInfo/>");
    MSInfo32& r = *d.reader;
    for (const wxString& text :
         {r.GetPowerPolicy(), r.GetMemory(), r.GetProcessor(), r.GetOSName(), r.GetOSVersion(),
          r.GetSecureBootState(), r.GetScreenResolution(), r.GetBIOSVersion(),
          r.GetVirtualization(), r.GetVirtualMemory(), r.GetOSVolumeProtection(),
          r.GetDarkModeState()})
        EXPECT_EQ(text, "");
    // A missing memory row gives -1, not 0. The null reader below answers 0.
    EXPECT_EQ(r.GetMemorySizeMB(), -1);
    EXPECT_EQ(r.GetBrightnessProfilerComplete(), "False");
    EXPECT_EQ(r.GetDriveUserWriteCache(0), "Unknown");
    EXPECT_TRUE(r.GetProcessorList().empty());
    // The drive list appends to the caller's array instead of clearing it, and with no disk rows
    // it still returns true and adds nothing.
    wxArrayString drives;
    drives.Add("kept");
    EXPECT_TRUE(r.GetDriveList(drives));
    EXPECT_EQ(drives.size(), 1u);
    testsupport::LogCapture log;
    EXPECT_FALSE(r.HasValidMinimumSystemInformation());
    EXPECT_TRUE(log.Contains("MSInfo32::HasValidMinimumSystemInformation: BIOS Information not found"));
}

TEST(SysDesParseNULL, GivesItsFixedAnswers)
{
    Xml2Document doc;
    ASSERT_TRUE(doc.LoadFromString("<Report><Data/></Report>"));
    // The serialised document is kept so the end of the test can show that no call,
    // AddGraphicsFromDisplay included, changed it.
    const wxString before = doc.ToString(false);
    std::unique_ptr<SysDesParse> reader = std::make_unique<SysDesParseNULL>(&doc);
    SysDesParse& r = *reader;
    // Most text answers of the null reader are "Unknown", whatever the document holds and whatever
    // index is passed, including -3 and 7. The two security-state getters are called through a
    // cast to SysDesParseNULL.
    for (const wxString& text :
         {r.GetPowerPolicy(), r.GetPowerSliderPosition(), r.GetProcessor(),
          r.GetBaseBoardManufacturer(), r.GetMotherboardProduct(), r.GetDriveUserWriteCache(-3),
          r.GetDrivePowerProtected(7), r.GetOSName(), r.GetOSVersion(), r.GetOSLanguage(),
          r.GetSecureBootState(), r.GetOSVolumeProtection(), r.GetScreenResolution(),
          r.GetNormalBrightness(), r.GetDimmedBrightness(), r.GetDimAfter(), r.GetBIOSVersion(),
          r.GetVirtualization(), r.GetVirtualMemory(), r.GetVisualFXSetting(),
          r.GetDesktopComposition(), r.GetNotAvailableText(), r.GetHardwareAbstractionLayer(),
          r.GetTamperProtectionState(), r.GetDarkModeState(), r.GetVirtualizationBasedSecurity(),
          static_cast<SysDesParseNULL&>(r).GetWindowsDefenderState(),
          static_cast<SysDesParseNULL&>(r).GetWindowsSecurityCenterState()})
        EXPECT_EQ(text, "Unknown");
    // These four answer the empty text instead of "Unknown".
    for (const wxString& text : {r.GetMemoryIntegrity(), r.GetMemory(),
                                 r.GetAvailablePhysicalMemory(), r.GetPowerSourceStatus()})
        EXPECT_EQ(text, "");
    EXPECT_EQ(r.GetMemorySizeMB(), 0);
    EXPECT_EQ(r.GetUnusedNumber(), -1);
    EXPECT_FALSE(r.GetUnusedFlag());
    EXPECT_FALSE(r.HasHDVideoCapture());
    EXPECT_TRUE(r.GetProcessorList().empty());
    wxArrayString names, addresses;
    names.Add("kept");
    std::vector<BatteryInfoRecord*> batteries;
    // Every list getter returns false and leaves its output untouched: "kept" stays, and the other
    // outputs stay empty.
    EXPECT_FALSE(r.GetDriveList(names));
    EXPECT_FALSE(r.GetDisplayAdapterNames(names));
    EXPECT_FALSE(r.GetDisplayDriverVersions(names));
    EXPECT_FALSE(r.GetEthernetAdapters(names, addresses));
    EXPECT_FALSE(r.GetBatteries(batteries));
    EXPECT_EQ(names.size(), 1u);
    EXPECT_TRUE(addresses.empty() && batteries.empty());
    r.AddGraphicsFromDisplay();
    EXPECT_EQ(doc.ToString(false), before);
}

TEST(MSInfo32, ComponentListsGroupRowsIntoRecords)
{
    {
        // Rows are grouped into adapters, each opened by a Name row. The leading "Driver Version
        // 0" belongs to no adapter, and the "Other" row is skipped.
        Described d(Components("Display", Row("Driver Version", "0") + Row("Name", "A") +
                                              Row("Driver Version", "1") + Row("Other", "x") +
                                              Row("Name", "B") + Row("Driver Version", "2") +
                                              Row("Name", "C")));
        wxArrayString names, versions;
        names.Add("kept");
        EXPECT_TRUE(d.reader->GetDisplayAdapterNames(names));
        EXPECT_TRUE(d.reader->GetDisplayDriverVersions(versions));
        // Rows before the first opening are ignored; the adapter that the last row opens
        // is listed too.
        EXPECT_EQ(wxJoin(names, '|'), "kept|A|B|C");
        // C opens an adapter but no version row follows it, so it contributes an empty version and
        // the joined text ends with a bare separator.
        EXPECT_EQ(wxJoin(versions, '|'), "1|2|");
    }
    {
        // A version row with no Name row opens no adapter: the call still returns true, but the
        // list stays empty.
        Described d(Components("Display", Row("Driver Version", "1")));
        wxArrayString names;
        EXPECT_TRUE(d.reader->GetDisplayAdapterNames(names));
        EXPECT_TRUE(names.empty());
    }
    {
        // The disk list starts at the last "Description" before the first "Media Type".
        Described d(Components(
            "Storage/Disks",
            Row("Description", "ignored") + Row("Model", "ignored") + Row("Description", "Disk drive") +
                Row("Model", "M1") + Row("Media Type", "Fixed hard disk media") + Row("Size", "S1") +
                Row("Description", "Disk drive") + Row("Model", "USB") +
                Row("Media Type", "Removable media") + Row("Size", "S2") +
                Row("Description", "Disk drive") + Row("Model", "Card") +
                Row("Media Type", "Removable Media") + Row("Size", "S3")));
        // The caller owns the returned records and deletes them below. The two disks kept are the
        // fixed one and "Removable Media" with a capital M. The "Removable media" USB disk is not
        // among them.
        std::vector<DiskRecord*> disks;
        EXPECT_TRUE(d.reader->GetDiskRecords(disks));
        ASSERT_EQ(disks.size(), 2u);
        EXPECT_EQ(disks[0]->manufacturer, "Disk drive");  // no Manufacturer row
        EXPECT_EQ(disks[1]->model, "Card");                // case counts
        for (DiskRecord* disk : disks)
            delete disk;
        wxArrayString drives;
        d.reader->GetDriveList(drives);
        // Each drive entry is the Size text, a blank, then the Model, in record order.
        EXPECT_EQ(wxJoin(drives, '|'), "S1 M1|S3 Card");
    }
    {
        // Only eth0 is listed. wwan0, whose type is "Not Available" and which has no IP Address
        // row, adds neither a name nor an address.
        Described d(FullDescription());
        wxArrayString names, addresses;
        EXPECT_TRUE(d.reader->GetEthernetAdapters(names, addresses));
        EXPECT_EQ(wxJoin(names, '|'), "[00000002] eth0");
        EXPECT_EQ(wxJoin(addresses, '|'), "192.168.1.23");
    }
}

TEST(MSInfo32, DrivePoliciesByIndexAndBatteries)
{
    // Policies are matched by the Index attribute read as a number. "1x" does not match 1, " +1"
    // does, and it wins over the later plain "1" because the first match answers. The Disk without
    // an Index is never matched.
    Described d("<MsInfo><DiskDrivePolicies>"
                "<Disk Index=\"1x\"><UserWriteCacheSetting>Wrong</UserWriteCacheSetting></Disk>"
                "<Disk Index=\" +1\"><UserWriteCacheSetting>Disabled</UserWriteCacheSetting>"
                "<CacheIsPowerProtected>Enabled</CacheIsPowerProtected></Disk>"
                "<Disk Index=\"1\"><UserWriteCacheSetting>Later</UserWriteCacheSetting></Disk>"
                "<Disk><UserWriteCacheSetting>NoIndex</UserWriteCacheSetting></Disk>"
                "</DiskDrivePolicies>"
                "<BatteryInfo Index=\"0\"><ManufactureName>A</ManufactureName><CycleCount>12</CycleCount></BatteryInfo>"
                "<BatteryInfo Index=\"1\"><ManufactureName>B</ManufactureName></BatteryInfo></MsInfo>");
    EXPECT_EQ(d.reader->GetDriveUserWriteCache(1), "Disabled");
    EXPECT_EQ(d.reader->GetDrivePowerProtected(1), "Enabled");
    // The only index-1 match answers for index 1, so index 0 and -1 both find no policy and answer
    // "Unknown".
    EXPECT_EQ(d.reader->GetDriveUserWriteCache(0), "Unknown");
    EXPECT_EQ(d.reader->GetDrivePowerProtected(-1), "Unknown");

    // Battery records are allocated for the caller, who deletes them. A child missing from a
    // record, like B's CycleCount, reads as the empty text.
    std::vector<BatteryInfoRecord*> batteries;
    EXPECT_TRUE(d.reader->GetBatteries(batteries));
    ASSERT_EQ(batteries.size(), 2u);
    EXPECT_EQ(batteries[0]->ManufactureName, "A");
    EXPECT_EQ(batteries[0]->CycleCount, "12");
    EXPECT_EQ(batteries[1]->ManufactureName, "B");
    EXPECT_EQ(batteries[1]->CycleCount, "");
    for (BatteryInfoRecord* b : batteries)
        delete b;
}

TEST(MSInfo32, GraphicsFromTheDisplayRows)
{
    // Display rows carrying Adapter elements: only the one whose Property is "Display Adapter"
    // becomes a graphics item, with its Value (the escaped "&" decoded) as the Description and
    // "Unknown" as its SharedSystemMemory.
    Described adapters(Components(
        "Display", "<Data><Adapter Property=\"Display Adapter\" Value=\"R&amp;D GPU\"/>"
                   "<Adapter Property=\"Other\" Value=\"x\"/></Data>"));
    adapters.reader->AddGraphicsFromDisplay();
    const Xml2Node item = adapters.doc.GetNode("/MsInfo/graphics/item");
    ASSERT_TRUE(item.IsOk());
    EXPECT_EQ(adapters.doc.SelectDocumentNodes("/MsInfo/graphics/item").GetCount(), 1u);
    EXPECT_EQ(adapters.doc.GetNode("/MsInfo/graphics/item/Description").GetContent(), "R&D GPU");
    EXPECT_EQ(adapters.doc.GetNode("/MsInfo/graphics/item/SharedSystemMemory").GetContent(), "Unknown");

    // Ordinary rows: a graphics element without items; no rows: no element.
    Described rows(FullDescription());
    // The graphics element already in the own elements is removed first, so any graphics element
    // found afterwards was added by the call.
    rows.Remove("/MsInfo/graphics");
    rows.reader->AddGraphicsFromDisplay();
    EXPECT_TRUE(rows.doc.GetNode("/MsInfo/graphics").IsOk());
    EXPECT_FALSE(rows.doc.GetNode("/MsInfo/graphics/item").IsOk());
    // Without any Display rows, no graphics element is added at all.
    Described none("<MsInfo/>");
    none.reader->AddGraphicsFromDisplay();
    EXPECT_FALSE(none.doc.GetNode("/MsInfo/graphics").IsOk());
}
