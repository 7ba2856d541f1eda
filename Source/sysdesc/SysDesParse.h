#pragma once

#include "sysdesc/BatteryInfoRecord.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

class Xml2Document;

/// A reader of a system description: answers fixed questions about the machine (processor,
/// memory, disks, ...) so that no user of a description runs queries of its own.
///
/// MSInfo32 reads a description whose root is "MsInfo"; SysDesParseNULL answers for any other
/// document with fixed texts. A reader keeps a pointer to its document, which its owner keeps
/// alive for as long as the reader is asked; nothing is cached, every answer is read afresh.
/// List operations append to the caller's arrays and say by their result whether there was a
/// description to read.
class SysDesParse {
public:
    /// Keeps the document pointer (not owned); the query texts stay empty until BuildQueries.
    explicit SysDesParse(Xml2Document* document);
    /// Leaves the document alone.
    virtual ~SysDesParse();
    SysDesParse(const SysDesParse&) = delete;
    SysDesParse& operator=(const SysDesParse&) = delete;

    /// The active power plan's name.
    virtual wxString GetPowerPolicy() = 0;
    /// The power slider position recorded for the run.
    virtual wxString GetPowerSliderPosition() = 0;
    /// The memory-integrity setting.
    virtual wxString GetMemoryIntegrity() = 0;
    /// Total physical memory in megabytes.
    virtual int32_t GetMemorySizeMB() = 0;
    /// Installed memory with its channel count and clock speed.
    virtual wxString GetMemory() = 0;
    /// Available physical memory as the description states it.
    virtual wxString GetAvailablePhysicalMemory() = 0;
    /// The (first) processor.
    virtual wxString GetProcessor() = 0;
    /// One entry per processor row.
    virtual wxArrayString GetProcessorList() = 0;
    /// The base board's manufacturer.
    virtual wxString GetBaseBoardManufacturer() = 0;
    /// The base board's product.
    virtual wxString GetMotherboardProduct() = 0;
    /// Appends size and model of each fixed disk.
    virtual bool GetDriveList(wxArrayString& drives) = 0;
    /// The write-cache setting of the disk with that index.
    virtual wxString GetDriveUserWriteCache(int32_t index) = 0;
    /// The power-protected cache setting of the disk with that index.
    virtual wxString GetDrivePowerProtected(int32_t index) = 0;
    /// Appends each display adapter's name.
    virtual bool GetDisplayAdapterNames(wxArrayString& names) = 0;
    /// Appends each display adapter's driver version.
    virtual bool GetDisplayDriverVersions(wxArrayString& versions) = 0;
    /// Appends one new record per battery; the caller owns them.
    virtual bool GetBatteries(std::vector<BatteryInfoRecord*>& batteries) = 0;
    /// Whether a capture or tuner device was listed.
    virtual bool HasHDVideoCapture() = 0;
    /// The operating system's name.
    virtual wxString GetOSName() = 0;
    /// The operating system's version with its build number.
    virtual wxString GetOSVersion() = 0;
    /// The user-interface language.
    virtual wxString GetOSLanguage() = 0;
    /// The secure boot state.
    virtual wxString GetSecureBootState() = 0;
    /// The protection status of the operating-system volume.
    virtual wxString GetOSVolumeProtection() = 0;
    /// The screen resolution.
    virtual wxString GetScreenResolution() = 0;
    /// The on-battery display brightness.
    virtual wxString GetNormalBrightness() = 0;
    /// The on-battery dimmed brightness.
    virtual wxString GetDimmedBrightness() = 0;
    /// The on-battery dim time-out.
    virtual wxString GetDimAfter() = 0;
    /// The BIOS version and date.
    virtual wxString GetBIOSVersion() = 0;
    /// The virtualization support.
    virtual wxString GetVirtualization() = 0;
    /// Appends name and IP address of each Ethernet adapter.
    virtual bool GetEthernetAdapters(wxArrayString& names, wxArrayString& addresses) = 0;
    /// Total and available virtual memory.
    virtual wxString GetVirtualMemory() = 0;
    /// The visual-effects choice.
    virtual wxString GetVisualFXSetting() = 0;
    /// The desktop-composition setting.
    virtual wxString GetDesktopComposition() = 0;
    /// Always false.
    virtual bool GetUnusedFlag() = 0;
    /// Always -1.
    virtual int32_t GetUnusedNumber() = 0;
    /// Appends a "graphics" element made from the description's display rows.
    virtual void AddGraphicsFromDisplay() = 0;
    /// The reader's text for a missing value.
    virtual wxString GetNotAvailableText() = 0;
    /// The hardware abstraction layer.
    virtual wxString GetHardwareAbstractionLayer() = 0;
    /// The power source ("AC" or "DC").
    virtual wxString GetPowerSourceStatus() = 0;
    /// The tamper-protection state.
    virtual wxString GetTamperProtectionState() = 0;
    /// The dark-mode state recorded for the run.
    virtual wxString GetDarkModeState() = 0;
    /// "Enabled" or "Disabled".
    virtual wxString GetVirtualizationBasedSecurity() = 0;
    /// Fills the query table.
    virtual void BuildQueries() = 0;

protected:
    Xml2Document* document_;

    // The query table: composition texts, labels and the composed queries.
    wxString rootPath_;
    wxString categoryName_;
    wxString dataName_;
    wxString itemName_;
    wxString valueName_;
    wxString nameAttribute_;
    wxString systemSummary_;
    wxString components_;
    wxString storage_;
    wxString disks_;
    wxString display_;
    wxString network_;
    wxString adapter_;
    wxString notAvailable_;

    wxString biosQuery_;
    wxString firmwareVirtualizationQuery_;
    wxString hypervisorQuery_;
    wxString totalMemoryQuery_;
    wxString processorRowsQuery_;
    wxString processorQuery_;
    wxString installedMemoryQuery_;
    wxString availableMemoryQuery_;
    wxString secureBootRowQuery_;
    wxString osVolumeProtectionQuery_;
    wxString osVolumeQuery_;
    wxString diskRowsQuery_;
    wxString writeCacheQuery_;
    wxString powerProtectedQuery_;
    wxString displayRowsQuery_;
    wxString screenResolutionQuery_;
    wxString displaySettingsQuery_;
    wxString captureDevicesQuery_;
    wxString osNameQuery_;
    wxString osVersionQuery_;
    wxString halQuery_;
    wxString buildNumberQuery_;
    wxString languageQuery_;
    wxString baseBoardManufacturerQuery_;
    wxString motherboardQuery_;
    wxString networkAdapterRowsQuery_;
    wxString totalVirtualMemoryQuery_;
    wxString availableVirtualMemoryQuery_;
    wxString visualEffectsQuery_;
    wxString desktopCompositionQuery_;
    wxString powerPlanQuery_;
    wxString batteriesQuery_;
    wxString overlayPowerSchemeQuery_;
    wxString tamperProtectionQuery_;
    wxString antivirusQuery_;
    wxString securityCenterQuery_;
    wxString darkModeQuery_;
    wxString vbsQuery_;

    // Row labels of the component lists.
    wxString nameLabel_;
    wxString pnpDeviceIdLabel_;
    wxString adapterTypeLabel_;
    wxString adapterDescriptionLabel_;
    wxString adapterRamLabel_;
    wxString installedDriversLabel_;
    wxString driverVersionLabel_;
    wxString infFileLabel_;
    wxString colorPlanesLabel_;
    wxString resolutionLabel_;
    wxString descriptionLabel_;
    wxString manufacturerLabel_;
    wxString modelLabel_;
    wxString mediaTypeLabel_;
    wxString sizeLabel_;
    wxString productTypeLabel_;
    wxString installedLabel_;
    wxString indexLabel_;
    wxString serviceNameLabel_;
    wxString ipAddressLabel_;
    wxString ipSubnetLabel_;
    wxString defaultGatewayLabel_;
    wxString dhcpEnabledLabel_;
    wxString dhcpServerLabel_;
    wxString macAddressLabel_;
    wxString driverLabel_;
    wxString removableMedia_;
    wxString ethernet_;
};
