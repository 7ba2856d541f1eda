#pragma once

#include "sysdesc/BatteryInfoRecord.h"
#include "sysdesc/VolumeInfoRecord.h"

#include <wx/string.h>

#include <string>
#include <vector>

class SysDesParse;
class Xml2Document;
class Xml2Node;

/// Makes and amends a system description: the description writer's report of the machine (the
/// install's bin/msinfo32) with the system's own elements appended under the same root
/// "MsInfo". It owns the document and the reader over it (MSInfo32 when the root is "MsInfo",
/// else SysDesParseNULL).
///
/// Every collector appends its element to the root and never replaces anything; what it cannot
/// read shows as the fixed texts of its element, and no failure reaches the caller. Values read
/// from the machine go in as literal text. Everything runs on the caller's (GUI) thread.
class SysDesController {
public:
    /// No document and no reader yet.
    SysDesController();
    /// A new document holding a deep copy of a stored description's root element (none for an
    /// empty node), with its reader.
    explicit SysDesController(const Xml2Node& node);
    /// Deletes the document, then the reader.
    virtual ~SysDesController();
    SysDesController(const SysDesController&) = delete;
    SysDesController& operator=(const SysDesController&) = delete;

    /// The reader's installed memory with channels and clock.
    virtual wxString GetMemory();
    /// The reader's available physical memory.
    virtual wxString GetAvailablePhysicalMemory();

    /// Collects a new description. With run false it is an empty root "MsInfo". With run true
    /// the description writer runs into a private temporary file, which is loaded (retried
    /// every 5 s for up to 120 s while it does not parse) and then amended by the collectors;
    /// false when no readable report came.
    bool QuerySysDesc(bool run);
    /// The document as formatted text; empty when there is none or it is not usable.
    wxString GetXml();
    /// Makes the reader for the document.
    void CreateParser();
    /// A new, empty, private temporary file for the report; empty on failure.
    wxString MakeTempFileName();
    /// The reader (null until CreateParser has run).
    SysDesParse* GetParser() const { return reader_; }

    /// Appends "DarkMode" with the state made of the verdict and the two desktop theme flags
    /// ("True" when dark; either one empty when the desktop's theme was not read, which the
    /// state gives as "Not Available"), and the two application flags as passed.
    void AddDarkModeInfo(wxString status, wxString windowsDark, wxString appsDark,
                         wxString acrobatDark, wxString officeDark);
    /// Appends "ActiveOverlayPowerScheme" with the three texts and an empty "PowerPlanName".
    void AddActiveOverlayPowerScheme(wxString powerType, wxString sliderPosition,
                                     wxString planMode);

    // The collectors, in the order QuerySysDesc runs them; each appends its element(s).
    void AddGraphicsInfo();
    void AddHDVideoCaptureInfo();
    void AddKeyboardInfo();
    void AddDirectXInfo();
    void AddDotNetInfo();
    void AddScreenResolutionInfo();
    void AddBrightnessProfilerInfo();
    void AddVisualEffectsInfo();
    void AddProcessorSchedulingInfo();
    void AddDiskDrivePoliciesInfo();
    void AddInternetProxyInfo();
    void AddOSLanguageInfo();
    void AddMotherboardInfo();
    void AddVolumesInfo();
    void AddBatteryInfo();
    void AddPowerPolicyInfo();
    void AddDisplayInfo();
    void AddOSInformation();
    void AddTamperProtectionInfo();
    void AddWindowsDefenderInfo();
    void AddWindowsSecurityCenterInfo();
    void AddMemoryInfo();
    void AddMemoryIntegrityInfo();
    /// Appends "PowerSource" with "AC" or "DC"; no collection calls it.
    void AddPowerSourceInfo();

    /// Appends one "BatteryInfo" for the record with the index k.
    void WriteBatteryInfo(const BatteryInfoRecord& record, int k);
    /// Appends one "VolumeInfo" for the record.
    void WriteVolumeInfo(const VolumeInfoRecord& record);

    /// How long the description writer may take before it is stopped.
    static constexpr int kWriterTimeoutSeconds = 300;
    /// How long the collection waits for another running description writer to end.
    static constexpr int kLingerLimitSeconds = 300;

protected:
    /// The description writer's command line for the report file.
    virtual std::vector<std::string> WriterCommand(const wxString& file) const;
    /// Waits the seconds; the collection's only pause (tests replace it).
    virtual void Sleep(int seconds);
    /// True while a description writer process runs on the machine.
    virtual bool WriterRunning() const;

private:
    // Runs the writer for the file; false when it could not be started at all.
    bool RunWriter(const wxString& file);
    // Collector contract: the root found through the root path, with a new element of that
    // name appended; an empty node when there is no root.
    Xml2Node AppendElement(const wxString& name);
    // Appends the element with its one child reading "Not Available".
    void AddNotAvailable(const wxString& name, const wxString& child);

    Xml2Document* document_ = nullptr;
    wxString rootPath_;
    SysDesParse* reader_ = nullptr;
};
