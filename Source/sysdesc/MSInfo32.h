#pragma once

#include "sysdesc/DiskRecord.h"
#include "sysdesc/DisplayAdapterRecord.h"
#include "sysdesc/NetworkAdapterRecord.h"
#include "sysdesc/SysDesParse.h"

class Xml2Node;
class Xml2NodeArray;

/// The reader of a description whose root is "MsInfo": the system-information report's rows
/// and the collectors' own elements, answered by XPath queries composed once from fixed labels
/// (never from outside text). Where an element occurs more than once, the first answers.
class MSInfo32 : public SysDesParse {
public:
    /// Builds the query table over the document (not owned).
    explicit MSInfo32(Xml2Document* document);

    wxString GetPowerPolicy() override;
    wxString GetPowerSliderPosition() override;
    wxString GetMemoryIntegrity() override;
    /// The "Total Physical Memory" figure by its unit (" MBytes", " MB", " GB" x1000, " KB" x0,
    /// none: the negative number); -1 without the row.
    int32_t GetMemorySizeMB() override;
    wxString GetMemory() override;
    wxString GetAvailablePhysicalMemory() override;
    wxString GetProcessor() override;
    wxArrayString GetProcessorList() override;
    wxString GetBaseBoardManufacturer() override;
    wxString GetMotherboardProduct() override;
    bool GetDriveList(wxArrayString& drives) override;
    wxString GetDriveUserWriteCache(int32_t index) override;
    wxString GetDrivePowerProtected(int32_t index) override;
    bool GetDisplayAdapterNames(wxArrayString& names) override;
    bool GetDisplayDriverVersions(wxArrayString& versions) override;
    bool GetBatteries(std::vector<BatteryInfoRecord*>& batteries) override;
    bool HasHDVideoCapture() override;
    wxString GetOSName() override;
    wxString GetOSVersion() override;
    wxString GetOSLanguage() override;
    /// The "Secure Boot State" row's value ("On", "Off", ...).
    wxString GetSecureBootState() override;
    wxString GetOSVolumeProtection() override;
    wxString GetScreenResolution() override;
    wxString GetNormalBrightness() override;
    wxString GetDimmedBrightness() override;
    wxString GetDimAfter() override;
    wxString GetBIOSVersion() override;
    wxString GetVirtualization() override;
    bool GetEthernetAdapters(wxArrayString& names, wxArrayString& addresses) override;
    wxString GetVirtualMemory() override;
    wxString GetVisualFXSetting() override;
    wxString GetDesktopComposition() override;
    bool GetUnusedFlag() override;
    int32_t GetUnusedNumber() override;
    void AddGraphicsFromDisplay() override;
    wxString GetNotAvailableText() override;
    /// The "Hardware Abstraction Layer" row's value.
    wxString GetHardwareAbstractionLayer() override;
    wxString GetPowerSourceStatus() override;
    wxString GetTamperProtectionState() override;
    wxString GetDarkModeState() override;
    wxString GetVirtualizationBasedSecurity() override;
    void BuildQueries() override;

    /// "True" when the brightness tool's "Complete" is exactly "True", else "False".
    virtual wxString GetBrightnessProfilerComplete();
    /// The antivirus state.
    virtual wxString GetWindowsDefenderState();
    /// The security centre state.
    virtual wxString GetWindowsSecurityCenterState();
    /// The kernel's name and release ("Linux 6.1.0-28-amd64"); empty when not described.
    wxString GetKernel();
    /// The machine's architecture ("x86_64"); empty when not described.
    wxString GetArchitecture();
    /// True when the description holds every fact a valid run needs; otherwise logs (info) the
    /// first that is missing and gives false.
    virtual bool HasValidMinimumSystemInformation();

    /// Appends the display adapters (the caller owns the records); always true.
    bool GetDisplayAdapterRecords(std::vector<DisplayAdapterRecord*>& records);
    /// Appends the disks other than removable media; always true.
    bool GetDiskRecords(std::vector<DiskRecord*>& records);
    /// Appends the Ethernet adapters; always true.
    bool GetNetworkAdapterRecords(std::vector<NetworkAdapterRecord*>& records);

private:
    // The text of the first node the query selects; empty when none.
    wxString TextOf(const wxString& query) const;
    // True when the query selects a node.
    bool Exists(const wxString& query) const;
    // The text of the context's child (relative query); empty when missing.
    wxString ChildText(const Xml2Node& context, const wxString& name) const;
    // "/MsInfo/Category[@name="System Summary"]/Data[Item/text()="label"]" (+ "/Value").
    wxString RowQuery(const wxString& label) const;
    wxString ValueQuery(const wxString& label) const;
    // The rows of the "System Summary" category path given by the nested category names.
    wxString CategoryQuery(std::initializer_list<const wxString*> categories) const;
    // The first text of the nodes that is not "Not Available" (child: a child's text).
    wxString FirstAvailable(const wxString& query, const wxString& child) const;
    // The drive policy of the disk whose Index is index.
    wxString DrivePolicy(const wxString& query, int32_t index) const;
};
