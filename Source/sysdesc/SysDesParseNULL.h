#pragma once

#include "sysdesc/SysDesParse.h"

/// The reader of a document without a description root: it never looks at the document and
/// gives every question its fixed answer ("Unknown" for most texts; list operations false with
/// the caller's arrays untouched).
class SysDesParseNULL : public SysDesParse {
public:
    /// Keeps the document pointer; the query table stays empty.
    explicit SysDesParseNULL(Xml2Document* document);

    wxString GetPowerPolicy() override;
    wxString GetPowerSliderPosition() override;
    wxString GetMemoryIntegrity() override;
    int32_t GetMemorySizeMB() override;
    wxString GetMemory() override;
    wxString GetAvailablePhysicalMemory() override;
    wxString GetProcessor() override;
    wxArrayString GetProcessorList() override;
    wxString GetBaseBoardManufacturer() override;
    wxString GetMotherboardProduct() override;
    bool GetDriveList(wxArrayString&) override;
    wxString GetDriveUserWriteCache(int32_t) override;
    wxString GetDrivePowerProtected(int32_t) override;
    bool GetDisplayAdapterNames(wxArrayString&) override;
    bool GetDisplayDriverVersions(wxArrayString&) override;
    bool GetBatteries(std::vector<BatteryInfoRecord*>&) override;
    bool HasHDVideoCapture() override;
    wxString GetOSName() override;
    wxString GetOSVersion() override;
    wxString GetOSLanguage() override;
    wxString GetSecureBootState() override;
    wxString GetOSVolumeProtection() override;
    wxString GetScreenResolution() override;
    wxString GetNormalBrightness() override;
    wxString GetDimmedBrightness() override;
    wxString GetDimAfter() override;
    wxString GetBIOSVersion() override;
    wxString GetVirtualization() override;
    bool GetEthernetAdapters(wxArrayString&, wxArrayString&) override;
    wxString GetVirtualMemory() override;
    wxString GetVisualFXSetting() override;
    wxString GetDesktopComposition() override;
    bool GetUnusedFlag() override;
    int32_t GetUnusedNumber() override;
    void AddGraphicsFromDisplay() override;
    wxString GetNotAvailableText() override;
    wxString GetHardwareAbstractionLayer() override;
    wxString GetPowerSourceStatus() override;
    wxString GetTamperProtectionState() override;
    wxString GetDarkModeState() override;
    wxString GetVirtualizationBasedSecurity() override;
    void BuildQueries() override;

    /// "Unknown".
    virtual wxString GetWindowsDefenderState();
    /// "Unknown".
    virtual wxString GetWindowsSecurityCenterState();
};
