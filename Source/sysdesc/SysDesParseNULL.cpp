/*
 * Answers every question of the reader interface with a constant and never reads the document it
 * was given. Most texts are "Unknown". Memory integrity, installed memory, available memory and
 * the power source come back empty, the memory size is 0 and the unused number is -1. Every list
 * operation returns false and leaves the caller's arrays as they were. BuildQueries does nothing,
 * so every query field inherited from SysDesParse stays empty for the reader's whole life.
 */
#include "sysdesc/SysDesParseNULL.h"

SysDesParseNULL::SysDesParseNULL(Xml2Document* document) : SysDesParse(document) {}

wxString SysDesParseNULL::GetPowerPolicy()
{
    return "Unknown";
}

wxString SysDesParseNULL::GetPowerSliderPosition()
{
    return "Unknown";
}

// Empty, not "Unknown", so comparing this with GetNotAvailableText does not find a match.
wxString SysDesParseNULL::GetMemoryIntegrity()
{
    return wxString();
}

int32_t SysDesParseNULL::GetMemorySizeMB()
{
    return 0;
}

wxString SysDesParseNULL::GetMemory()
{
    return wxString();
}

wxString SysDesParseNULL::GetAvailablePhysicalMemory()
{
    return wxString();
}

wxString SysDesParseNULL::GetProcessor()
{
    return "Unknown";
}

// An empty array, while GetProcessor gives "Unknown", so this reader answers the list and the
// single processor in different forms.
wxArrayString SysDesParseNULL::GetProcessorList()
{
    return wxArrayString();
}

wxString SysDesParseNULL::GetBaseBoardManufacturer()
{
    return "Unknown";
}

wxString SysDesParseNULL::GetMotherboardProduct()
{
    return "Unknown";
}

// The array parameter is unnamed because it is never touched; false reports that no description
// was read.
bool SysDesParseNULL::GetDriveList(wxArrayString&)
{
    return false;
}

wxString SysDesParseNULL::GetDriveUserWriteCache(int32_t)
{
    return "Unknown";
}

wxString SysDesParseNULL::GetDrivePowerProtected(int32_t)
{
    return "Unknown";
}

bool SysDesParseNULL::GetDisplayAdapterNames(wxArrayString&)
{
    return false;
}

bool SysDesParseNULL::GetDisplayDriverVersions(wxArrayString&)
{
    return false;
}

// No records are created, so the caller has none to free.
bool SysDesParseNULL::GetBatteries(std::vector<BatteryInfoRecord*>&)
{
    return false;
}

bool SysDesParseNULL::HasHDVideoCapture()
{
    return false;
}

wxString SysDesParseNULL::GetOSName()
{
    return "Unknown";
}

wxString SysDesParseNULL::GetOSVersion()
{
    return "Unknown";
}

wxString SysDesParseNULL::GetOSLanguage()
{
    return "Unknown";
}

wxString SysDesParseNULL::GetSecureBootState()
{
    return "Unknown";
}

wxString SysDesParseNULL::GetOSVolumeProtection()
{
    return "Unknown";
}

wxString SysDesParseNULL::GetScreenResolution()
{
    return "Unknown";
}

wxString SysDesParseNULL::GetNormalBrightness()
{
    return "Unknown";
}

wxString SysDesParseNULL::GetDimmedBrightness()
{
    return "Unknown";
}

wxString SysDesParseNULL::GetDimAfter()
{
    return "Unknown";
}

wxString SysDesParseNULL::GetBIOSVersion()
{
    return "Unknown";
}

wxString SysDesParseNULL::GetVirtualization()
{
    return "Unknown";
}

bool SysDesParseNULL::GetEthernetAdapters(wxArrayString&, wxArrayString&)
{
    return false;
}

wxString SysDesParseNULL::GetVirtualMemory()
{
    return "Unknown";
}

wxString SysDesParseNULL::GetVisualFXSetting()
{
    return "Unknown";
}

wxString SysDesParseNULL::GetDesktopComposition()
{
    return "Unknown";
}

bool SysDesParseNULL::GetUnusedFlag()
{
    return false;
}

int32_t SysDesParseNULL::GetUnusedNumber()
{
    return -1;
}

// Appends nothing, so a document read through this reader gains no "graphics" element.
void SysDesParseNULL::AddGraphicsFromDisplay()
{
}

// Matches the text most methods here return, but not the empty strings of the memory and
// power-source answers.
wxString SysDesParseNULL::GetNotAvailableText()
{
    return "Unknown";
}

wxString SysDesParseNULL::GetHardwareAbstractionLayer()
{
    return "Unknown";
}

// Empty, rather than "AC", "DC" or "Unknown".
wxString SysDesParseNULL::GetPowerSourceStatus()
{
    return wxString();
}

wxString SysDesParseNULL::GetTamperProtectionState()
{
    return "Unknown";
}

wxString SysDesParseNULL::GetDarkModeState()
{
    return "Unknown";
}

wxString SysDesParseNULL::GetVirtualizationBasedSecurity()
{
    return "Unknown";
}

// Leaves every query field empty; no method of this class reads them.
void SysDesParseNULL::BuildQueries()
{
}

// These two are not part of the SysDesParse interface, so only a SysDesParseNULL pointer or a
// subclass can reach them.
wxString SysDesParseNULL::GetWindowsDefenderState()
{
    return "Unknown";
}

wxString SysDesParseNULL::GetWindowsSecurityCenterState()
{
    return "Unknown";
}
