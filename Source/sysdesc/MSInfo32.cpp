/*
 * Reads facts from the system description, an XML tree under /MsInfo, through XPath strings built
 * once by the constructor. Most getters return the text of one node, or empty text when it is
 * missing. The rows of the Disks, Display and Network Adapter categories are flat Item/Value
 * pairs, which GroupRows turns into heap records that the caller must delete.
 * HasValidMinimumSystemInformation checks that the facts the report needs exist and logs the first
 * one missing. AddGraphicsFromDisplay writes into the document itself.
 */
#include "sysdesc/MSInfo32.h"

#include "common/Xml2Document.h"
#include "common/Xml2Node.h"
#include "common/Xml2NodeArray.h"

#include <wx/log.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <map>

namespace {

// This is the text that fills the %s of the log line written when HasValidMinimumSystemInformation
// finds a fact missing.
const char* const kMethodValid = "MSInfo32::HasValidMinimumSystemInformation";

// The number at the start of the text by strtod's rules with "." as the decimal point, whatever
// the process's locale (the toolkit sets the user's, which may want ","); 0.0 when none.
double LeadingNumber(const wxString& text)
{
    // The C locale is created on the first call and kept for the life of the process, shared by
    // every later call.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string utf8 = text.utf8_string();
    // Trailing text is ignored: "16 GB" gives 16, "8,192" gives 8 and "abc" gives 0.0.
    return strtod_l(utf8.c_str(), nullptr, c);
}

// Rows grouped into records: an opening row starts a record (its first field takes the value),
// rows with a field label fill the current record, and a finished record is kept when it
// passes the keep test. The record that the last row leaves open is delivered as well, also
// when the last row opened it: a component listed last is still a component.
template <typename Record>
void GroupRows(const Xml2Document& document, const Xml2NodeArray& rows, size_t start,
               const wxString& itemName, const wxString& valueName, const wxString& opening,
               wxString Record::*firstField,
               const std::map<wxString, wxString Record::*>& fields,
               bool (*keep)(const Record&), std::vector<Record*>& records)
{
    // current owns the record being filled. close either moves it into records or deletes it, so
    // each record ends up in exactly one place.
    Record* current = nullptr;
    auto close = [&]() {
        if (current && keep(*current))
            records.push_back(current);
        else
            delete current;
        current = nullptr;
    };
    // start lets a caller skip rows that come before the first real opening row.
    for (size_t i = start; i < rows.GetCount(); ++i) {
        const Xml2Node item = document.XPath(rows[i], itemName);
        const Xml2Node value = document.XPath(rows[i], valueName);
        const wxString label = item.IsOk() ? item.GetContent(true) : wxString();
        const wxString text = value.IsOk() ? value.GetContent(true) : wxString();
        // Each opening label starts a new record, even when the current one has no other field
        // yet, and the opening row's value goes into firstField.
        if (label == opening) {
            close();
            current = new Record();
            current->*firstField = text;
            continue;
        }
        // Rows before the first opening row are dropped, as are rows whose label is not in the
        // map.
        if (!current)
            continue;
        const auto field = fields.find(label);
        // A repeated label overwrites, so within one record the last row of that label wins.
        if (field != fields.end())
            (*current).*(field->second) = text;
    }
    // The record still open after the last row goes through the same keep test.
    close();
}

}  // namespace

// BuildQueries runs here so that every getter can rely on the query strings.
MSInfo32::MSInfo32(Xml2Document* document) : SysDesParse(document)
{
    BuildQueries();
}

void MSInfo32::BuildQueries()
{
    // These are the element names, category names and Item labels as they appear in the document.
    // The queries below are composed from them, so changing a label changes every query that uses
    // it.
    rootPath_ = "/MsInfo";
    categoryName_ = "Category";
    dataName_ = "Data";
    itemName_ = "Item";
    valueName_ = "Value";
    nameAttribute_ = "@name";
    systemSummary_ = "System Summary";
    components_ = "Components";
    storage_ = "Storage";
    disks_ = "Disks";
    display_ = "Display";
    network_ = "Network";
    adapter_ = "Adapter";
    notAvailable_ = "Not Available";

    nameLabel_ = "Name";
    pnpDeviceIdLabel_ = "PNP Device ID";
    adapterTypeLabel_ = "Adapter Type";
    adapterDescriptionLabel_ = "Adapter Description";
    adapterRamLabel_ = "Adapter RAM";
    installedDriversLabel_ = "Installed Drivers";
    driverVersionLabel_ = "Driver Version";
    infFileLabel_ = "INF File";
    colorPlanesLabel_ = "Color Planes";
    resolutionLabel_ = "Resolution";
    descriptionLabel_ = "Description";
    manufacturerLabel_ = "Manufacturer";
    modelLabel_ = "Model";
    mediaTypeLabel_ = "Media Type";
    sizeLabel_ = "Size";
    productTypeLabel_ = "Product Type";
    installedLabel_ = "Installed";
    indexLabel_ = "Index";
    serviceNameLabel_ = "Service Name";
    ipAddressLabel_ = "IP Address";
    ipSubnetLabel_ = "IP Subnet";
    defaultGatewayLabel_ = "Default IP Gateway";
    dhcpEnabledLabel_ = "DHCP Enabled";
    dhcpServerLabel_ = "DHCP Server";
    macAddressLabel_ = "MAC Address";
    driverLabel_ = "Driver";
    removableMedia_ = "Removable media";
    ethernet_ = "Ethernet 802.3";

    // ValueQuery addresses the Value child of the System Summary row whose Item text equals the
    // label. RowQuery addresses the row itself.
    biosQuery_ = ValueQuery("BIOS Version/Date");
    firmwareVirtualizationQuery_ = ValueQuery("Hyper-V - Virtualization Enabled in Firmware");
    hypervisorQuery_ = ValueQuery(
        "A hypervisor has been detected. Features required for Hyper-V will not be displayed.");
    totalMemoryQuery_ = ValueQuery("Total Physical Memory");
    processorRowsQuery_ = RowQuery("Processor");
    processorQuery_ = ValueQuery("Processor");
    installedMemoryQuery_ = ValueQuery("Installed Physical Memory (RAM)");
    availableMemoryQuery_ = ValueQuery("Available Physical Memory");
    secureBootRowQuery_ = RowQuery("Secure Boot State");
    // Facts outside the summary are read from direct children of /MsInfo. Where several elements
    // share a name, one is picked by its attribute.
    osVolumeQuery_ = rootPath_ + "/VolumeInfo[@VolumeType=\"OS Volume\"]";
    osVolumeProtectionQuery_ = osVolumeQuery_ + "/Item[@Name=\"Protection Status\"]";
    // Example: Components, Storage, Disks gives /MsInfo/Category[@name="System
    // Summary"]/Category[@name="Components"]/Category[@name="Storage"]/Category[@name="Disks"]/Data.
    diskRowsQuery_ = CategoryQuery({&components_, &storage_, &disks_});
    writeCacheQuery_ = rootPath_ + "/DiskDrivePolicies/Disk/UserWriteCacheSetting";
    powerProtectedQuery_ = rootPath_ + "/DiskDrivePolicies/Disk/CacheIsPowerProtected";
    displayRowsQuery_ = CategoryQuery({&components_, &display_});
    screenResolutionQuery_ = rootPath_ + "/ScreenResolution";
    displaySettingsQuery_ = rootPath_ + "/DisplayInfo";
    captureDevicesQuery_ = rootPath_ + "/HDVideoCapture";
    osNameQuery_ = ValueQuery("OS Name");
    osVersionQuery_ = ValueQuery("Version");
    halQuery_ = ValueQuery("Hardware Abstraction Layer");
    buildNumberQuery_ = rootPath_ + "/OSInformation/OSBuildNumber";
    languageQuery_ = rootPath_ + "/OSLanguage/Lang";
    baseBoardManufacturerQuery_ = ValueQuery("BaseBoard Manufacturer");
    motherboardQuery_ = rootPath_ + "/Motherboard";
    networkAdapterRowsQuery_ = CategoryQuery({&components_, &network_, &adapter_});
    totalVirtualMemoryQuery_ = ValueQuery("Total Virtual Memory");
    availableVirtualMemoryQuery_ = ValueQuery("Available Virtual Memory");
    visualEffectsQuery_ = rootPath_ + "/VisualEffects/VisualFXSetting";
    desktopCompositionQuery_ = rootPath_ + "/VisualEffects/EnableDesktopComposition";
    powerPlanQuery_ = rootPath_ + "/PowerPolicy/Active";
    batteriesQuery_ = rootPath_ + "/BatteryInfo";
    overlayPowerSchemeQuery_ = rootPath_ + "/ActiveOverlayPowerScheme";
    tamperProtectionQuery_ = rootPath_ + "/TamperProtection/State";
    antivirusQuery_ = rootPath_ + "/WindowsDefenderAntivirus/State";
    securityCenterQuery_ = rootPath_ + "/WindowsSecurityCenter/State";
    darkModeQuery_ = rootPath_ + "/DarkMode/State";
    vbsQuery_ = ValueQuery("Virtualization-based security");
}

// Example: "Processor" gives /MsInfo/Category[@name="System
// Summary"]/Data[Item/text()="Processor"]. The label is inserted as it is, without quoting.
wxString MSInfo32::RowQuery(const wxString& label) const
{
    return rootPath_ + "/" + categoryName_ + "[" + nameAttribute_ + "=\"" + systemSummary_ +
           "\"]/" + dataName_ + "[" + itemName_ + "/text()=\"" + label + "\"]";
}

wxString MSInfo32::ValueQuery(const wxString& label) const
{
    return RowQuery(label) + "/" + valueName_;
}

// Each name adds one nested Category step, and the path ends at the Data rows of the innermost
// category.
wxString MSInfo32::CategoryQuery(std::initializer_list<const wxString*> categories) const
{
    wxString query = rootPath_ + "/" + categoryName_ + "[" + nameAttribute_ + "=\"" +
                     systemSummary_ + "\"]";
    for (const wxString* name : categories)
        query += "/" + categoryName_ + "[" + nameAttribute_ + "=\"" + *name + "\"]";
    return query + "/" + dataName_;
}

// Returns empty text both for a missing node and for an empty one. Callers that must tell these
// apart use Exists.
wxString MSInfo32::TextOf(const wxString& query) const
{
    const Xml2Node node = document_->GetNode(query);
    return node.IsOk() ? node.GetContent(true) : wxString();
}

bool MSInfo32::Exists(const wxString& query) const
{
    return document_->GetNode(query).IsOk();
}

wxString MSInfo32::ChildText(const Xml2Node& context, const wxString& name) const
{
    const Xml2Node node = document_->XPath(context, name);
    return node.IsOk() ? node.GetContent(true) : wxString();
}

wxString MSInfo32::GetPowerPolicy()
{
    return TextOf(powerPlanQuery_);
}

wxString MSInfo32::GetPowerSliderPosition()
{
    return TextOf(overlayPowerSchemeQuery_ + "/PowerSliderPosition");
}

wxString MSInfo32::GetMemoryIntegrity()
{
    return TextOf(rootPath_ + "/MemoryIntegrity/Enabled");
}

// Returns -1 when the total memory row is missing. Otherwise it returns megabytes, worked out from
// the unit found in the text.
int32_t MSInfo32::GetMemorySizeMB()
{
    const Xml2Node node = document_->GetNode(totalMemoryQuery_);
    if (!node.IsOk())
        return -1;
    const wxString text = node.GetContent(true);
    struct Unit {
        const char* text;
        double factor;
    };
    // Units are tried in order and the first one found wins, so " MBytes" is tested before its
    // prefix " MB". GB counts as 1000 MB and KB as 0.
    static const Unit units[] = {{" MBytes", 1}, {" MB", 1}, {" GB", 1000}, {" KB", 0}};
    // Without a known unit the factor stays -1 and the whole text is parsed, so "512" gives -512.
    double factor = -1;
    wxString number = text;
    for (const Unit& unit : units) {
        const int at = text.Find(unit.text);
        if (at != wxNOT_FOUND) {
            factor = unit.factor;
            number = text.Left(static_cast<size_t>(at));
            break;
        }
    }
    // Example: "15.9 GB" becomes trunc(15.9 * 1000) = 15900, and "8,192 MB" parses only up to the
    // comma and gives 8.
    const double value = std::trunc(factor * LeadingNumber(number));
    if (std::isnan(value))
        return 0;  // "nan" is a number to strtod, not to us
    // Values outside the int32 range clamp to the nearest limit: 3e9 gives 2147483647.
    if (!(value > std::numeric_limits<int32_t>::min()) ||
        !(value < std::numeric_limits<int32_t>::max()))
        return value > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

wxString MSInfo32::GetMemory()
{
    // Returns empty text when the installed memory row is missing. Otherwise it returns that text
    // with the channel count and the clock appended.
    const Xml2Node installed = document_->GetNode(installedMemoryQuery_);
    if (!installed.IsOk())
        return wxString();
    // The channel count and the clock only where the firmware listed modules: "0 Channel"
    // would state a count that was never read.
    wxString text = installed.GetContent(true);
    long channels = 0;
    // Base-10 ToLong accepts whole decimal text only. "2" appends ", 2 Channel", while "0", "-1"
    // or other text add nothing.
    if (TextOf(rootPath_ + "/MemoryInfo/Channels").ToLong(&channels, 10) && channels > 0)
        text += wxString::Format(", %ld Channel", channels);
    // The clock comes from channel 1 only. Example: "16.0 GB" with 2 channels and "3200 MHz" gives
    // "16.0 GB, 2 Channel, 3200 MHz".
    const wxString clock = TextOf(rootPath_ + "/MemoryInfo/Channel[@Id=\"1\"]/ConfiguredClockSpeed");
    if (!clock.empty() && clock != "Unknown" && clock != notAvailable_)
        text += ", " + clock;
    return text;
}

wxString MSInfo32::GetAvailablePhysicalMemory()
{
    return TextOf(availableMemoryQuery_);
}

wxString MSInfo32::GetProcessor()
{
    return TextOf(processorQuery_);
}

// Adds one entry per Processor row of the summary, in document order, skipping rows that have no
// Value child.
wxArrayString MSInfo32::GetProcessorList()
{
    wxArrayString list;
    const Xml2NodeArray rows = document_->SelectDocumentNodes(processorRowsQuery_);
    for (size_t i = 0; i < rows.GetCount(); ++i) {
        const Xml2Node value = document_->XPath(rows[i], valueName_);
        if (value.IsOk())
            list.Add(value.GetContent(true));
    }
    return list;
}

wxString MSInfo32::GetBaseBoardManufacturer()
{
    return TextOf(baseBoardManufacturerQuery_);
}

wxString MSInfo32::GetMotherboardProduct()
{
    return TextOf(motherboardQuery_ + "/Product");
}

// Each kept disk adds "size model", and the records are freed here. Removable disks were already
// dropped by GetDiskRecords. Returns true even when there are no disks.
bool MSInfo32::GetDriveList(wxArrayString& drives)
{
    std::vector<DiskRecord*> records;
    GetDiskRecords(records);
    for (DiskRecord* disk : records) {
        drives.Add(disk->size + " " + disk->model);
        delete disk;
    }
    return true;
}

// Compares the Index attribute of each value's parent Disk element with index. The first match
// wins, and "Unknown" comes back when none matches.
wxString MSInfo32::DrivePolicy(const wxString& query, int32_t index) const
{
    const Xml2NodeArray nodes = document_->SelectDocumentNodes(query);
    for (size_t i = 0; i < nodes.GetCount(); ++i) {
        const wxString text = nodes[i].GetParent().GetAttribute("Index", wxString());
        long number = 0;
        // Whole decimal text only ("1x" never matches), within the range of a 32-bit long.
        if (text.ToLong(&number, 10) && number >= std::numeric_limits<int32_t>::min() &&
            number <= std::numeric_limits<int32_t>::max() && number == index)
            return nodes[i].GetContent(true);
    }
    return "Unknown";
}

wxString MSInfo32::GetDriveUserWriteCache(int32_t index)
{
    return DrivePolicy(writeCacheQuery_, index);
}

wxString MSInfo32::GetDrivePowerProtected(int32_t index)
{
    return DrivePolicy(powerProtectedQuery_, index);
}

// Names and driver versions come from separate parses of the same rows, so entries at one index
// belong to the same adapter.
bool MSInfo32::GetDisplayAdapterNames(wxArrayString& names)
{
    std::vector<DisplayAdapterRecord*> records;
    GetDisplayAdapterRecords(records);
    for (DisplayAdapterRecord* adapter : records) {
        names.Add(adapter->name);
        delete adapter;
    }
    return true;
}

bool MSInfo32::GetDisplayDriverVersions(wxArrayString& versions)
{
    std::vector<DisplayAdapterRecord*> records;
    GetDisplayAdapterRecords(records);
    for (DisplayAdapterRecord* adapter : records) {
        versions.Add(adapter->driverVersion);
        delete adapter;
    }
    return true;
}

// Makes one record per BatteryInfo element and fills only the six fields the report prints. A
// missing child gives empty text. The caller owns the records and must delete them.
bool MSInfo32::GetBatteries(std::vector<BatteryInfoRecord*>& batteries)
{
    const Xml2NodeArray nodes = document_->SelectDocumentNodes(batteriesQuery_);
    for (size_t i = 0; i < nodes.GetCount(); ++i) {
        auto* record = new BatteryInfoRecord();
        record->ManufactureName = ChildText(nodes[i], "ManufactureName");
        record->DeviceName = ChildText(nodes[i], "DeviceName");
        record->UniqueID = ChildText(nodes[i], "UniqueID");
        record->DesignedCapacity = ChildText(nodes[i], "DesignedCapacity");
        record->FullChargedCapacity = ChildText(nodes[i], "FullChargedCapacity");
        record->CycleCount = ChildText(nodes[i], "CycleCount");
        batteries.push_back(record);
    }
    return true;
}

// True only when the capture element exists and has at least one child node.
bool MSInfo32::HasHDVideoCapture()
{
    const Xml2Node node = document_->GetNode(captureDevicesQuery_);
    return node.IsOk() && node.GetChildCount() > 0;
}

wxString MSInfo32::GetOSName()
{
    return TextOf(osNameQuery_);
}

// The version text is cut at its first space and the build number is appended: "6.1.7601 Service
// Pack 1" with build "7601" gives "6.1.7601.7601". Without a build node only the cut text is
// returned.
wxString MSInfo32::GetOSVersion()
{
    const Xml2Node version = document_->GetNode(osVersionQuery_);
    if (!version.IsOk())
        return wxString();
    const wxString base = version.GetContent(true).BeforeFirst(' ');
    const Xml2Node build = document_->GetNode(buildNumberQuery_);
    return build.IsOk() ? base + "." + build.GetContent(true) : base;
}

wxString MSInfo32::GetKernel()
{
    return TextOf(rootPath_ + "/OSInformation/Kernel");
}

wxString MSInfo32::GetArchitecture()
{
    return TextOf(rootPath_ + "/OSInformation/Architecture");
}

wxString MSInfo32::GetOSLanguage()
{
    return TextOf(languageQuery_);
}

// Reads the Value child of the Secure Boot row. Returns empty text when the row or its value is
// missing.
wxString MSInfo32::GetSecureBootState()
{
    const Xml2Node row = document_->GetNode(secureBootRowQuery_);
    if (!row.IsOk())
        return wxString();
    return ChildText(row, valueName_);
}

wxString MSInfo32::GetOSVolumeProtection()
{
    // Without an OS volume element the result is empty text. Otherwise it is "Volume <letter>
    // <status>", built from VolumeLetter and the Value attribute of the Protection Status item.
    const Xml2Node volume = document_->GetNode(osVolumeQuery_);
    if (!volume.IsOk())
        return wxString();
    const Xml2Node protection = document_->GetNode(osVolumeProtectionQuery_);
    return wxString::Format("Volume %s %s", volume.GetAttribute("VolumeLetter", wxString()),
                            protection.GetAttribute("Value", wxString()));
}

// Walks the matches in order and stops at the first text other than Not Available. When every
// match is Not Available the last one is returned, and with no match the result is empty text. An
// empty child name reads the node's own text.
wxString MSInfo32::FirstAvailable(const wxString& query, const wxString& child) const
{
    wxString result;
    const Xml2NodeArray nodes = document_->SelectDocumentNodes(query);
    for (size_t i = 0; i < nodes.GetCount(); ++i) {
        result = child.empty() ? nodes[i].GetContent(true) : ChildText(nodes[i], child);
        if (result != notAvailable_)
            break;
    }
    return result;
}

wxString MSInfo32::GetScreenResolution()
{
    return FirstAvailable(screenResolutionQuery_, wxString());
}

wxString MSInfo32::GetNormalBrightness()
{
    return FirstAvailable(displaySettingsQuery_, "NormalBrightness");
}

wxString MSInfo32::GetDimmedBrightness()
{
    return FirstAvailable(displaySettingsQuery_, "DimmedBrightness");
}

wxString MSInfo32::GetDimAfter()
{
    return FirstAvailable(displaySettingsQuery_, "DimAfter");
}

wxString MSInfo32::GetBIOSVersion()
{
    return TextOf(biosQuery_);
}

wxString MSInfo32::GetVirtualization()
{
    // A detected hypervisor takes precedence over the firmware row.
    if (Exists(hypervisorQuery_))
        return "Enabled in hardware";
    const Xml2Node firmware = document_->GetNode(firmwareVirtualizationQuery_);
    if (!firmware.IsOk())
        return wxString();
    // Only "Yes" means enabled in firmware. Any other text, Not Available included, gives
    // Disabled.
    return firmware.GetContent(true) == "Yes" ? "Enabled in firmware" : "Disabled";
}

// Lists only adapters whose type is exactly the Ethernet label, so names and addresses stay
// index-aligned. GetNetworkAdapterRecords already keeps only such adapters.
bool MSInfo32::GetEthernetAdapters(wxArrayString& names, wxArrayString& addresses)
{
    std::vector<NetworkAdapterRecord*> records;
    GetNetworkAdapterRecords(records);
    for (NetworkAdapterRecord* adapter : records) {
        if (adapter->adapterType == ethernet_) {
            names.Add(adapter->name);
            addresses.Add(adapter->ipAddress);
        }
        delete adapter;
    }
    return true;
}

wxString MSInfo32::GetVirtualMemory()
{
    const Xml2Node total = document_->GetNode(totalVirtualMemoryQuery_);
    const Xml2Node available = document_->GetNode(availableVirtualMemoryQuery_);
    // Both rows are needed. Example: "8.00 GB" and "3.50 GB" give "8.00 GB Total, 3.50 GB Free".
    if (!total.IsOk() || !available.IsOk())
        return wxString();
    return total.GetContent(true) + " Total, " + available.GetContent(true) + " Free";
}

wxString MSInfo32::GetVisualFXSetting()
{
    return TextOf(visualEffectsQuery_);
}

wxString MSInfo32::GetDesktopComposition()
{
    return TextOf(desktopCompositionQuery_);
}

bool MSInfo32::GetUnusedFlag()
{
    return false;
}

int32_t MSInfo32::GetUnusedNumber()
{
    return -1;
}

// Adds a graphics element under /MsInfo with one item per child of the first Display row whose
// Property attribute is "Display Adapter". The memory and discrete fields are set to Unknown,
// since the display row does not state them.
void MSInfo32::AddGraphicsFromDisplay()
{
    const Xml2Node row = document_->GetNode(displayRowsQuery_);
    // When the display category has no rows, nothing is added to the document.
    if (!row.IsOk())
        return;
    const Xml2Node root = document_->GetNode(rootPath_);
    // A new graphics element is appended on every call, so calling this twice leaves two of them.
    const Xml2Node graphics = root.AddChild("graphics");
    if (!graphics.IsOk())
        return;
    for (Xml2Node c = row.GetChildren(); c.IsOk(); c = c.GetNext()) {
        if (c.GetAttribute("Property", wxString()) != "Display Adapter")
            continue;
        const Xml2Node item = graphics.AddChild("item");
        item.AddTextChild("Description", c.GetAttribute("Value", wxString()));
        for (const char* name :
             {"Discrete", "DedicatedVideoMemory", "DedicatedSystemMemory", "SharedSystemMemory"})
            item.AddTextChild(name, "Unknown");
    }
}

wxString MSInfo32::GetNotAvailableText()
{
    return notAvailable_;
}

wxString MSInfo32::GetHardwareAbstractionLayer()
{
    return TextOf(halQuery_);
}

wxString MSInfo32::GetPowerSourceStatus()
{
    return TextOf(rootPath_ + "/PowerSource/Status");
}

wxString MSInfo32::GetTamperProtectionState()
{
    return TextOf(tamperProtectionQuery_);
}

wxString MSInfo32::GetDarkModeState()
{
    return TextOf(darkModeQuery_);
}

wxString MSInfo32::GetVirtualizationBasedSecurity()
{
    const Xml2Node node = document_->GetNode(vbsQuery_);
    if (!node.IsOk())
        return wxString();
    const wxString text = node.GetContent(true);
    // A fact that could not be read stays unread; it is no sign of the feature running.
    if (text == notAvailable_)
        return text;
    // "Not enabled" and "Off" map to Disabled, and any other text maps to Enabled.
    return text == "Not enabled" || text == "Off" ? "Disabled" : "Enabled";
}

wxString MSInfo32::GetBrightnessProfilerComplete()
{
    // Only the exact text "True" counts; a missing node gives "False".
    return TextOf(rootPath_ + "/BrightnessProfiler/Complete") == "True" ? "True" : "False";
}

wxString MSInfo32::GetWindowsDefenderState()
{
    return TextOf(antivirusQuery_);
}

wxString MSInfo32::GetWindowsSecurityCenterState()
{
    return TextOf(securityCenterQuery_);
}

bool MSInfo32::HasValidMinimumSystemInformation()
{
    const char* missing = nullptr;
    // The processor and resolution lists are selected up front for the checks on their count and
    // first entry.
    const Xml2NodeArray processors = document_->SelectDocumentNodes(processorRowsQuery_);
    const Xml2NodeArray resolutions = document_->SelectDocumentNodes(screenResolutionQuery_);
    // The facts are checked in a fixed order and only the first missing one is logged, so filling
    // that gap may reveal the next one. Virtualization passes with either the firmware row or the
    // hypervisor row.
    if (!Exists(biosQuery_))
        missing = "%s: BIOS Information not found";
    else if (!Exists(motherboardQuery_ + "/Product"))
        missing = "%s: Motherboard type Information not found";
    else if (processors.IsEmpty())
        missing = "%s: CPU Count Information not found";
    else if (!processors[0].IsOk())
        missing = "%s: CPU Information not found";
    else if (!Exists(installedMemoryQuery_))
        missing = "%s: Memory Size Information not found";
    else if (!Exists(totalVirtualMemoryQuery_))
        missing = "%s: Total Virtual Memory Information not found";
    else if (!Exists(availableVirtualMemoryQuery_))
        missing = "%s: Free Virtual Memory Information not found";
    else if (!Exists(firmwareVirtualizationQuery_) && !Exists(hypervisorQuery_))
        missing = "%s: Virtualization Information not found";
    else if (!Exists(secureBootRowQuery_))
        missing = "%s: Secure Boot Information not found";
    else if (resolutions.IsEmpty())
        missing = "%s: Resolution List Information not found";
    else if (!resolutions[0].IsOk())
        missing = "%s: Resolution Information not found";
    else if (document_->SelectDocumentNodes("/" + diskRowsQuery_).IsEmpty())
        missing = "%s: Drive List Information not found";
    else if (document_->SelectDocumentNodes(writeCacheQuery_).IsEmpty())
        missing = "%s: Drive User Write List Information not found";
    else if (document_->SelectDocumentNodes(powerProtectedQuery_).IsEmpty())
        missing = "%s: Drive Power Protected List Information not found";
    else if (!Exists(osNameQuery_))
        missing = "%s: OS Type Information not found";
    else if (!Exists(osVersionQuery_))
        missing = "%s: OS Version Information not found";
    else if (!Exists(tamperProtectionQuery_))
        missing = "%s: Tamper Protection Information not found";
    else if (!Exists(securityCenterQuery_))
        missing = "%s: Windows Security Center Information not found";
    if (!missing)
        return true;
    // missing is a format string whose %s takes the method name.
    wxLogInfo(missing, kMethodValid);
    return false;
}

// Groups the Display rows into one record per adapter, each opened by a Name row, and keeps every
// adapter.
bool MSInfo32::GetDisplayAdapterRecords(std::vector<DisplayAdapterRecord*>& records)
{
    using R = DisplayAdapterRecord;
    const std::map<wxString, wxString R::*> fields = {
        {pnpDeviceIdLabel_, &R::pnpDeviceId},
        {adapterTypeLabel_, &R::adapterType},
        {adapterDescriptionLabel_, &R::adapterDescription},
        {adapterRamLabel_, &R::adapterRam},
        {installedDriversLabel_, &R::installedDrivers},
        {driverVersionLabel_, &R::driverVersion},
        {infFileLabel_, &R::infFile},
        {colorPlanesLabel_, &R::colorPlanes},
        {resolutionLabel_, &R::resolution},
    };
    const Xml2NodeArray rows = document_->SelectDocumentNodes(displayRowsQuery_);
    GroupRows<R>(*document_, rows, 0, itemName_, valueName_, nameLabel_, &R::name, fields,
                 [](const R&) { return true; }, records);
    return true;
}

bool MSInfo32::GetDiskRecords(std::vector<DiskRecord*>& records)
{
    using R = DiskRecord;
    const std::map<wxString, wxString R::*> fields = {
        {manufacturerLabel_, &R::manufacturer},
        {modelLabel_, &R::model},
        {mediaTypeLabel_, &R::mediaType},
        {sizeLabel_, &R::size},
    };
    // The added leading slash makes the query start with //, so an MsInfo element at any depth
    // matches, not only the root.
    const Xml2NodeArray rows = document_->SelectDocumentNodes("/" + diskRowsQuery_);
    // Grouping starts at the last "Description" before the first "Media Type".
    size_t start = 0;
    // Example: with rows Description, Description, Manufacturer, Media Type, start is 1, so the
    // first Description opens no record. With no Media Type row at all, start is the last
    // Description of all the rows.
    for (size_t i = 0; i < rows.GetCount(); ++i) {
        const wxString label = ChildText(rows[i], itemName_);
        if (label == mediaTypeLabel_)
            break;
        if (label == descriptionLabel_)
            start = i;
    }
    // A Description row opens a disk, and its value sits in manufacturer until a Manufacturer row
    // overwrites it. Disks whose media type is Removable media are dropped.
    GroupRows<R>(*document_, rows, start, itemName_, valueName_, descriptionLabel_,
                 &R::manufacturer, fields,
                 [](const R& disk) { return disk.mediaType != "Removable media"; }, records);
    return true;
}

bool MSInfo32::GetNetworkAdapterRecords(std::vector<NetworkAdapterRecord*>& records)
{
    using R = NetworkAdapterRecord;
    const std::map<wxString, wxString R::*> fields = {
        {adapterTypeLabel_, &R::adapterType},
        {productTypeLabel_, &R::productType},
        {installedLabel_, &R::installed},
        {pnpDeviceIdLabel_, &R::pnpDeviceId},
        {indexLabel_, &R::index},
        {serviceNameLabel_, &R::serviceName},
        {ipAddressLabel_, &R::ipAddress},
        {ipSubnetLabel_, &R::ipSubnet},
        {defaultGatewayLabel_, &R::defaultGateway},
        {dhcpEnabledLabel_, &R::dhcpEnabled},
        {dhcpServerLabel_, &R::dhcpServer},
        {macAddressLabel_, &R::macAddress},
        {driverLabel_, &R::driver},
    };
    const Xml2NodeArray rows = document_->SelectDocumentNodes(networkAdapterRowsQuery_);
    // Adapters are opened by Name rows, and only those whose Adapter Type is exactly "Ethernet
    // 802.3" are kept. The others are deleted inside GroupRows.
    GroupRows<R>(*document_, rows, 0, itemName_, valueName_, nameLabel_, &R::name, fields,
                 [](const R& adapter) { return adapter.adapterType == "Ethernet 802.3"; },
                 records);
    return true;
}
