/*
 * Gathers a description of the machine into one XML document rooted at "MsInfo" and answers
 * questions about it through a reader object. QuerySysDesc drops the old reader and document and
 * runs an external description writer into a private temporary file. It waits for that writer and
 * for any other one still running, reloads the file until it parses, and removes the file and its
 * leftovers. It then builds the reader and runs the collectors in a fixed order. Each collector
 * reads one source (registry, WMI, the X11 screen, the power scheme store, the platform layer) and
 * appends one element under the root through AppendElement; the getters forward to the reader. The
 * controller owns both document_ and reader_, and the reader must always be released before, or
 * together with, the document it refers to.
 */
#include "sysdesc/SysDesController.h"

#include "common/BatteryState.h"
#include "common/SystemUtils.h"
#include "common/WMI.h"
#include "common/Xml2Document.h"
#include "common/Xml2Node.h"
#include "platform/AtomicFile.h"
#include "platform/Backlight.h"
#include "platform/DiskCache.h"
#include "platform/KeyboardLayout.h"
#include "platform/OsRelease.h"
#include "platform/PowerSchemeStore.h"
#include "platform/PowerSupply.h"
#include "platform/Process.h"
#include "platform/ProxySettings.h"
#include "platform/X11Screen.h"
#include "sysdesc/GraphicsInfo.h"
#include "sysdesc/HDVideoCaptureInfo.h"
#include "sysdesc/HardDiskInfo.h"
#include "sysdesc/MSInfo32.h"
#include "sysdesc/SysDesParseNULL.h"
#include "sysdesc/SysDesRegistry.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <chrono>
#include <map>

namespace {

// Prefix of every status line the query path logs, so the messages of one run can be found
// together.
const char* const kQuery = "SysDesController::QuerySysDesc";
// Placeholder text written wherever a value could not be read; the dark mode, OS, screen, power
// and display collectors and AddNotAvailable all write this same text.
const char* const kNotAvailable = "Not Available";

// The description writer writes through a temporary file beside its output; when it was
// stopped before its rename, that file is left in the folder.
void RemoveWriterLeftovers(const wxString& output)
{
    // Splits the output path into its folder, which is scanned, and its name, which both narrows
    // the pattern and is the base that temporary names are checked against.
    const wxFileName file(output);
    wxDir dir(file.GetPath());
    // A folder that cannot be opened leaves nothing to clean; returning quietly keeps a failed
    // cleanup from failing the query.
    if (!dir.IsOpened())
        return;
    // The target name goes to IsTemporaryName as UTF-8, the same form each candidate name is
    // converted to.
    const std::string target = file.GetFullName().utf8_string();
    wxString name;
    // The wildcard "name.*" is only a first filter; a candidate is removed only when
    // IsTemporaryName accepts it for this target, so other files sharing the prefix stay. Hidden
    // files are listed too.
    for (bool more = dir.GetFirst(&name, file.GetFullName() + ".*", wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        if (platform::AtomicFile::IsTemporaryName(name.utf8_string(), target))
            wxRemoveFile(file.GetPath() + wxFILE_SEP_PATH + name);
}

// A number as the collectors read WMI texts: decimal, anything else 0.
long Number(const wxString& text)
{
    // "12" gives 12, while "", "abc", "12x" or an overflowing number all give 0; through Pick, a
    // missing WMI column therefore reads as the list's first text.
    long value = 0;
    return text.ToLong(&value, 10) ? value : 0;
}

// Gives the text at position value in the list, or other when value is negative or past the end:
// Pick(1, {"Disabled", "Enabled"}, "Unknown") gives "Enabled", while Pick(2, ...) and Pick(-1,
// ...) give "Unknown".
wxString Pick(long value, std::initializer_list<const char*> texts, const char* other)
{
    // The size is cast to long so the comparison stays signed and a negative value is caught by
    // the first test instead of wrapping.
    if (value < 0 || value >= static_cast<long>(texts.size()))
        return other;
    return *(texts.begin() + value);
}

// The size in bytes of the name as Windows hands it out: UTF-16 with a terminating zero.
size_t Utf16Bytes(const wxString& name)
{
    // Counting starts at one unit for the terminating zero, and a code point above U+FFFF takes a
    // surrogate pair: "abc" gives (1 + 3) * 2 = 8 bytes, and a 127-character name in the basic
    // plane gives exactly 256.
    size_t units = 1;
    for (wxUniChar c : name)
        units += c.GetValue() > 0xFFFF ? 2 : 1;
    return units * 2;
}

// The 28 fields of a battery that come from its static-data row, in field order.
const std::pair<const char*, wxString BatteryInfoRecord::*> kStaticFields[] = {
    {"Active", &BatteryInfoRecord::Active},
    {"Capabilities", &BatteryInfoRecord::Capabilities},
    {"Caption", &BatteryInfoRecord::Caption},
    {"Chemistry", &BatteryInfoRecord::Chemistry},
    {"CriticalBias", &BatteryInfoRecord::CriticalBias},
    {"DefaultAlert1", &BatteryInfoRecord::DefaultAlert1},
    {"DefaultAlert2", &BatteryInfoRecord::DefaultAlert2},
    {"Description", &BatteryInfoRecord::Description},
    {"DesignedCapacity", &BatteryInfoRecord::DesignedCapacity},
    {"DeviceName", &BatteryInfoRecord::DeviceName},
    {"Frequency_Object", &BatteryInfoRecord::Frequency_Object},
    {"Frequency_PerfTime", &BatteryInfoRecord::Frequency_PerfTime},
    {"Frequency_Sys100NS", &BatteryInfoRecord::Frequency_Sys100NS},
    {"Granularity0", &BatteryInfoRecord::Granularity0},
    {"Granularity1", &BatteryInfoRecord::Granularity1},
    {"Granularity2", &BatteryInfoRecord::Granularity2},
    {"Granularity3", &BatteryInfoRecord::Granularity3},
    {"InstanceName", &BatteryInfoRecord::InstanceName},
    {"ManufactureDate", &BatteryInfoRecord::ManufactureDate},
    {"ManufactureName", &BatteryInfoRecord::ManufactureName},
    {"Name", &BatteryInfoRecord::Name},
    {"SerialNumber", &BatteryInfoRecord::SerialNumber},
    {"Tag", &BatteryInfoRecord::Tag},
    {"Technology", &BatteryInfoRecord::Technology},
    {"Timestamp_Object", &BatteryInfoRecord::Timestamp_Object},
    {"Timestamp_PerfTime", &BatteryInfoRecord::Timestamp_PerfTime},
    {"Timestamp_Sys100NS", &BatteryInfoRecord::Timestamp_Sys100NS},
    {"UniqueID", &BatteryInfoRecord::UniqueID},
};

// Ordered by case-sensitive comparison, as the collectors walk their records.
struct CaseSensitiveLess {
    // Cmp compares by character code, so "B" sorts before "a"; the battery and volume maps are
    // written out in this order.
    bool operator()(const wxString& a, const wxString& b) const { return a.Cmp(b) < 0; }
};

}  // namespace

// No document or reader is made here; until QuerySysDesc runs, AppendElement has nothing to add
// to. "/MsInfo" is the path both AppendElement and CreateParser look for.
SysDesController::SysDesController() : rootPath_("/MsInfo") {}

SysDesController::SysDesController(const Xml2Node& node) : rootPath_("/MsInfo")
{
    // The controller owns this document and deletes it in the destructor or when QuerySysDesc
    // replaces it.
    document_ = new Xml2Document();
    document_->SetVersion("1.0");
    Xml2Node copy;
    copy.CopyFrom(node);
    // A project without a stored description hands over an empty node: the document then
    // stays without a root and the null reader answers.
    if (copy.IsOk())
        document_->SetRootNode(copy);
    // CreateParser runs even without a root, so a controller built from a node always has a
    // reader, the null one when the node was empty.
    CreateParser();
}

SysDesController::~SysDesController()
{
    // Both owned objects are released here; the reader refers to the document but does not own it.
    delete document_;
    delete reader_;
}

wxString SysDesController::GetMemory()
{
    // Forwards to the reader, or gives an empty string when there is none, as after the default
    // constructor, after QuerySysDesc(false) or after a failed load.
    return reader_ ? reader_->GetMemory() : wxString();
}

wxString SysDesController::GetAvailablePhysicalMemory()
{
    return reader_ ? reader_->GetAvailablePhysicalMemory() : wxString();
}

// Gives an empty string when there is no document or it did not load.
wxString SysDesController::GetXml()
{
    if (document_ && document_->IsOk())
        return document_->ToString(false);
    return wxString();
}

void SysDesController::CreateParser()
{
    // The old reader goes first because it refers to the document; both branches below assign a
    // new reader, so reader_ is never left pointing at a deleted one.
    delete reader_;
    // Only a document with a root and a "/MsInfo" node gets the full reader; a missing, empty or
    // differently rooted document gets the null reader.
    if (document_ && document_->GetRootNode().IsOk() && document_->GetNode(rootPath_).IsOk())
        reader_ = new MSInfo32(document_);
    else
        reader_ = new SysDesParseNULL(document_);
}

wxString SysDesController::MakeTempFileName()
{
    // Exclusively created, mode 0600, in the user's private temporary folder: the report holds
    // serial numbers and addresses.
    return CreateTempFile("DEMO", ".tmp");
}

std::vector<std::string> SysDesController::WriterCommand(const wxString& file) const
{
    // The writer gets the "/nfo" option and the output path, all as UTF-8 arguments; its binary is
    // found under the folder that BENCHMARK_DIR names.
    return {ExpandEnvVars("%BENCHMARK_DIR%/bin/msinfo32").utf8_string(), "/nfo",
            file.utf8_string()};
}

void SysDesController::Sleep(int seconds)
{
    wxSleep(seconds);
}

bool SysDesController::WriterRunning() const
{
    // Any process named "msinfo32" counts, including one this controller did not start.
    return GetProcessIdByName(L"msinfo32") != 0;
}

bool SysDesController::RunWriter(const wxString& file)
{
    platform::Process writer;
    // A start failure logs the error code and returns false, so QuerySysDesc skips both waits and
    // loads nothing.
    if (!writer.Start(WriterCommand(file))) {
        wxLogStatus("%s: the description writer could not be started [%d]", kQuery,
                    writer.Status().Error());
        return false;
    }
    // The writer reads files only; a writer that hangs on a dead device must not hold the run.
    if (!writer.WaitFor(std::chrono::seconds(kWriterTimeoutSeconds))) {
        wxLogStatus("%s: the description writer did not end within %d s", kQuery,
                    kWriterTimeoutSeconds);
        // After a timeout the writer is stopped but the run still counts as started. The load loop
        // then tries whatever it wrote and fails the query if the file never parses.
        writer.Terminate();
    }
    // True means only that the writer was started, not that it finished or that it wrote a valid
    // file.
    return true;
}

bool SysDesController::QuerySysDesc(bool run)
{
    // A new description: the reader of an older document must not outlive it.
    delete reader_;
    // Nulled at once so that no early return or collector can reach the deleted reader; the reader
    // is deleted before its document because it refers to it.
    reader_ = nullptr;
    delete document_;
    document_ = nullptr;
    // Without a run, the document is just an empty "MsInfo" root. No reader is made, so the
    // forwarding getters answer empty, while AppendElement can still add to the root.
    if (!run) {
        document_ = new Xml2Document();
        Xml2Node root(*document_, "MsInfo");
        document_->SetRootNode(root);
        wxLogStatus("%s: system description complete (empty)", kQuery);
        return true;
    }

    // MakeTempFileName gives an empty name when no file could be made, and the next step treats
    // that as "not started".
    const wxString tmp = MakeTempFileName();
    // Without a file, or without a writer, nothing can ever appear to load: fail at once
    // instead of retrying for two minutes.
    const bool started = !tmp.empty() && RunWriter(tmp);

    // Another description writer (a user's own run) may still be writing; wait for it, but
    // not for ever.
    for (int waited = 0; started && WriterRunning(); ++waited) {
        // The limit counts one-second sleeps, so about kLingerLimitSeconds seconds at most are
        // spent here; the loop runs only when this controller's writer started.
        if (waited >= kLingerLimitSeconds) {
            wxLogStatus("%s: a description writer still runs after %d s; going on", kQuery,
                        kLingerLimitSeconds);
            break;
        }
        Sleep(1);
    }

    // A fresh document is made on every path, so the validity check below always has one to look
    // at.
    document_ = new Xml2Document();
    document_->SetEncoding("utf-8");
    if (started) {
        document_->LoadFromFile(wxFileName(tmp), false);
        // The first load happens at once. If it does not parse, it is retried every five seconds:
        // waited takes 0, 5, ..., 115, so up to 24 more tries over about 120 seconds.
        for (int waited = 0; !document_->IsOk() && waited < 120; waited += 5) {
            Sleep(5);
            document_->LoadFromFile(wxFileName(tmp), false);
        }
    } else {
        // With no writer run there is no file; the document is loaded from empty text and the
        // validity check below decides.
        document_->LoadFromString("", false);
    }
    // The file is removed whether or not it parsed, along with the writer's stray temporaries
    // beside it, so the report does not stay on disk.
    if (!tmp.empty()) {
        wxRemoveFile(tmp);
        RemoveWriterLeftovers(tmp);
    }
    // On failure the document is kept but no reader is made, so reader_ stays null and the getters
    // answer empty.
    if (!document_->IsOk()) {
        wxLogStatus("%s: system description returned invalid results", kQuery);
        return false;
    }

    // The reader must exist before the collectors run, because AddGraphicsInfo falls back on it.
    // Each collector appends under the root in turn, so the order of these calls is the order of
    // the elements.
    CreateParser();
    AddGraphicsInfo();
    AddHDVideoCaptureInfo();
    AddKeyboardInfo();
    AddDirectXInfo();
    AddDotNetInfo();
    AddScreenResolutionInfo();
    AddBrightnessProfilerInfo();
    AddVisualEffectsInfo();
    AddProcessorSchedulingInfo();
    AddDiskDrivePoliciesInfo();
    AddInternetProxyInfo();
    AddOSLanguageInfo();
    AddMotherboardInfo();
    AddVolumesInfo();
    AddBatteryInfo();
    AddPowerPolicyInfo();
    AddDisplayInfo();
    AddOSInformation();
    AddTamperProtectionInfo();
    AddWindowsDefenderInfo();
    AddWindowsSecurityCenterInfo();
    AddMemoryInfo();
    AddMemoryIntegrityInfo();
    wxLogStatus("%s: system description complete", kQuery);
    return true;
}

Xml2Node SysDesController::AppendElement(const wxString& name)
{
    // Both failures give a default node. Every caller checks IsOk and then adds nothing, so the
    // collectors need no document checks of their own.
    if (!document_)
        return Xml2Node();
    const Xml2Node root = document_->GetNode(rootPath_);
    if (!root.IsOk())
        return Xml2Node();
    // Each call adds a new child even when one of the same name already exists; the reader answers
    // from the first such element.
    return root.AddChild(name);
}

void SysDesController::AddDarkModeInfo(wxString status, wxString windowsDark, wxString appsDark,
                                       wxString acrobatDark, wxString officeDark)
{
    const Xml2Node element = AppendElement("DarkMode");
    if (!element.IsOk())
        return;
    // Only the exact text "True" counts as dark; any other non-empty text, "true" included, counts
    // as light.
    const bool windows = windowsDark == "True";
    const bool apps = appsDark == "True";
    wxString state;
    // No theme read from the desktop: the state says so rather than naming one.
    if (windowsDark.empty() || appsDark.empty())
        state = wxString::Format("%s/%s", status, kNotAvailable);
    else if (windows && apps)
        state = wxString::Format("%s/Enabled", status);
    else if (!windows && !apps)
        state = wxString::Format("%s/Disabled", status);
    else
        state = wxString::Format("%s/Custom; Windows Mode: %s; App Mode: %s", status,
                                 windows ? "Dark" : "Light", apps ? "Dark" : "Light");
    // With status "On", windowsDark "True" and appsDark "False", the state is "On/Custom; Windows
    // Mode: Dark; App Mode: Light"; with both "True" it is "On/Enabled". The two application texts
    // are stored as given.
    element.AddTextChild("State", state);
    element.AddTextChild("AcrobatUsesDarkTheme", acrobatDark);
    element.AddTextChild("OfficeUsesDarkTheme", officeDark);
}

void SysDesController::AddActiveOverlayPowerScheme(wxString powerType, wxString sliderPosition,
                                                   wxString planMode)
{
    const Xml2Node element = AppendElement("ActiveOverlayPowerScheme");
    if (!element.IsOk())
        return;
    element.AddTextChild("PowerType", powerType);
    // The plan name is always written empty; only the type, the mode and the slider position come
    // from the caller.
    element.AddTextChild("PowerPlanName", wxString());
    element.AddTextChild("PowerPlanMode", planMode);
    element.AddTextChild("PowerSliderPosition", sliderPosition);
}

// ---- Device queries ----

void SysDesController::AddGraphicsInfo()
{
    GraphicsInfo graphics;
    graphics.Get();
    // Without valid adapter data, this method writes no "graphics" element; the reader adds its
    // own from the description instead.
    if (!graphics.IsValid()) {
        if (reader_)
            reader_->AddGraphicsFromDisplay();
        return;
    }
    const Xml2Node element = AppendElement("graphics");
    if (!element.IsOk())
        return;
    for (size_t i = 0; i < graphics.GetCount(); ++i) {
        const Xml2Node item = element.AddChild("item");
        item.AddTextChild("Description", graphics.GetDescription(i));
        item.AddTextChild("Discrete", graphics.IsDiscrete(i) ? "true" : "false");
        // Each memory figure is printed with %d as the adapter data gives it, with no unit added.
        item.AddTextChild("DedicatedVideoMemory",
                          wxString::Format("%d", graphics.GetDedicatedVideoMemory(i)));
        item.AddTextChild("DedicatedSystemMemory",
                          wxString::Format("%d", graphics.GetDedicatedSystemMemory(i)));
        item.AddTextChild("SharedSystemMemory",
                          wxString::Format("%d", graphics.GetSharedSystemMemory(i)));
    }
}

void SysDesController::AddHDVideoCaptureInfo()
{
    HDVideoCaptureInfo capture;
    capture.Get();
    // The element is appended even when there are no capture devices, and is then left empty.
    const Xml2Node element = AppendElement("HDVideoCapture");
    if (!element.IsOk())
        return;
    for (size_t i = 0; i < capture.GetCount(); ++i)
        element.AddChild("item").AddTextChild("Name", capture.GetName(i));
}

void SysDesController::AddDiskDrivePoliciesInfo()
{
    HardDiskInfo disks;
    disks.Query();
    // A failed disk query writes no element at all, unlike a disk that is skipped below.
    if (!disks.IsValid())
        return;
    const Xml2Node element = AppendElement("DiskDrivePolicies");
    if (!element.IsOk())
        return;
    for (size_t i = 0; i < disks.GetCount(); ++i) {
        const wxString pnp = disks.GetPNPDeviceID(i);
        // A disk without a PNP device ID gets no "Disk" child, since both the registry key and the
        // device name are built from that ID.
        if (pnp.empty())
            continue;
        const wxString key = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\" + pnp;
        const Xml2Node disk = element.AddChild("Disk");
        disk.AddAttribute("Name", disks.GetName(i));
        disk.AddAttribute("Index", disks.GetIndex(i));
        disk.AddAttribute("Model", disks.GetModel(i));
        // The device's key: the registry's when a deployment keeps one, else the disk itself.
        const std::string device = pnp.utf8_string();
        // The registry key is checked once and the result reused: without the key, neither value
        // is read from the registry.
        const bool inRegistry = SysDesRegistry::KeyExists(key);
        if (!inRegistry && !platform::DiskCache::Exists(device))
            break;
        const wxString parameters = key + "\\Device Parameters\\Disk";
        uint32_t powerProtected = 0, writeCache = 0;
        // CacheIsPowerProtected has no other source, so without the registry key it is never read
        // and comes out "Default".
        const bool powerRead =
            inRegistry && SysDesRegistry::ReadDword(parameters, "CacheIsPowerProtected", powerProtected);
        bool writeRead = false;
        // The registry's UserWriteCacheSetting wins whenever that value exists, even if reading it
        // fails. Only when the value is absent is the platform's disk-cache setting for the device
        // used.
        if (inRegistry && SysDesRegistry::ValueExists(parameters, "UserWriteCacheSetting")) {
            writeRead = SysDesRegistry::ReadDword(parameters, "UserWriteCacheSetting", writeCache);
        } else if (const auto kernel = platform::DiskCache::UserWriteCacheSetting(device)) {
            writeRead = true;
            writeCache = *kernel;
        }
        // A value that could not be read is "Default"; otherwise any non-zero value is "Enabled"
        // and zero is "Disabled", so 2 reads as "Enabled".
        auto policy = [](bool read, uint32_t value) -> wxString {
            return !read ? "Default" : value != 0 ? "Enabled" : "Disabled";
        };
        disk.AddTextChild("UserWriteCacheSetting", policy(writeRead, writeCache));
        disk.AddTextChild("CacheIsPowerProtected", policy(powerRead, powerProtected));
    }
}

// ---- Windows settings ----

void SysDesController::AddKeyboardInfo()
{
    const Xml2Node element = AppendElement("keyboard");
    if (!element.IsOk())
        return;
    const wxString preloadKey = "HKEY_CURRENT_USER\\Keyboard Layout\\Preload";
    wxString layout;
    // The registry's layout where a deployment set one, else the machine's keyboard layout.
    if (SysDesRegistry::ValueExists(preloadKey, "1"))
        SysDesRegistry::ReadString(preloadKey, "1", layout);
    else
        layout = wxString::FromUTF8(platform::KeyboardLayout::FirstLayoutId());
    // Without a layout id the "keyboard" element stays empty.
    if (layout.empty())
        return;
    wxString language;
    // The last four characters of the layout id name the value read under Rfc1766, so "00000409"
    // is looked up as "0409". A failed read leaves the element empty, while an empty value is
    // written as "unknown".
    if (!SysDesRegistry::ReadString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\MIME\\Database\\Rfc1766",
                                    layout.Right(4), language))
        return;
    element.AddTextChild("language", language.empty() ? wxString("unknown") : language);
}

void SysDesController::AddDirectXInfo()
{
    const Xml2Node element = AppendElement("DirectX");
    if (!element.IsOk())
        return;
    wxString version;
    // A missing value leaves version empty; that matches no entry and gives "unknown".
    SysDesRegistry::ReadString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\DirectX", "Version",
                               version);
    static const std::map<wxString, const char*> names = {
        {"6.01.7600.16385", "DirectX 11"},  {"6.00.6001.18000", "DirectX 10"},
        {"6.00.6000.16386", "DirectX 10"},  {"4.09.00.0904", "DirectX 9.0c"},
        {"4.09.00.0903", "DirectX 9.0c"},   {"4.09.00.0902", "DirectX 9.0b"},
        {"4.09.00.0900", "DirectX 9.0"},    {"4.08.02.0134", "DirectX 8.2"},
        {"4.08.01.0901", "DirectX 8.1a/b"}, {"4.08.01.0881", "DirectX 8.1"},
        {"4.08.01.0880", "DirectX 8.1"},    {"0x00040007", "DirectX 7.0"},
        {"0x00040006", "DirectX 6.0"},      {"0x00040005", "DirectX 5.0"},
    };
    const auto found = names.find(version);
    // Only an exact text matches; any version not in the table is written as "unknown".
    element.AddTextChild("version", found == names.end() ? "unknown" : found->second);
}

void SysDesController::AddDotNetInfo()
{
    const Xml2Node element = AppendElement("DotNet");
    if (!element.IsOk())
        return;
    std::vector<wxString> keys;
    // If the subkeys cannot be listed, the element stays empty; a listing with no "v" names leaves
    // it empty as well.
    if (!SysDesRegistry::SubKeys("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\.NETFramework\\Policy",
                                 keys))
        return;
    for (const wxString& name : keys) {
        // Each subkey whose name starts with "v" or "V" becomes its own "version" child: "v4.0" is
        // written as "Version: v4.0". Other names are skipped.
        if (name.StartsWith("v") || name.StartsWith("V"))
            element.AddTextChild("version", "Version: " + name);
    }
}

void SysDesController::AddVisualEffectsInfo()
{
    const Xml2Node element = AppendElement("VisualEffects");
    if (!element.IsOk())
        return;
    const wxString dwm = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\DWM";
    uint32_t value = 0;

    wxString fx = "Unknown";
    // A missing VisualFXSetting reads as 0 and so as the first choice; values 0 to 3 name the four
    // choices, and anything larger gives "Unknown".
    if (!SysDesRegistry::ReadDword(
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\VisualEffects",
            "VisualFXSetting", value))
        value = 0;
    fx = Pick(value, {"Let Windows choose what's best for my computer", "Adjust for best appearance",
                      "Adjust for best performance", "Custom"},
              "Unknown");

    wxString peek = "Unknown";
    // value is shared by the reads below. A failed read leaves its own text at "Unknown", and a
    // successful read overwrites value before it is used.
    if (SysDesRegistry::ReadDword(dwm, "EnableAeroPeek", value))
        peek = Pick(value, {"Disabled", "Enabled"}, "Unknown");
    wxString composition = "Unknown";
    // Composition comes from the X11 screen, not from the registry; when the screen gives no
    // answer, the text stays "Unknown".
    if (const auto composited = platform::X11Screen::IsComposited())
        composition = *composited ? "Enabled" : "Disabled";
    wxString glass = "Unknown";
    // The order is reversed here: 0 is "Enabled" and 1 is "Disabled".
    if (SysDesRegistry::ReadDword(dwm, "ColorizationOpaqueBlend", value))
        glass = Pick(value, {"Enabled", "Disabled"}, "Unknown");

    wxString styles = "Unknown";
    std::vector<uint8_t> mask;
    if (SysDesRegistry::ReadBinary("HKEY_CURRENT_USER\\Control Panel\\Desktop",
                                   "UserPreferencesMask", mask) &&
        mask.size() >= 4) {
        // The first four bytes are read little-endian into one word, and the top byte is widened
        // before its shift so it cannot reach the int's sign bit. A mask shorter than four bytes
        // leaves "Unknown".
        const uint32_t bits = mask[0] | (mask[1] << 8) | (mask[2] << 16) |
                              (static_cast<uint32_t>(mask[3]) << 24);
        // Bit 0x20000 is bit 1 of the third byte, so a third byte of 0x02 gives "Enabled" and one
        // of 0x05 gives "Disabled".
        styles = bits & 0x20000 ? "Enabled" : "Disabled";
    }
    wxString theme = "Unknown";
    wxString themeText;
    long themeValue = 0;
    // ThemeActive is stored as text and is parsed as decimal. Text that is not a number keeps
    // "Unknown", as does any value other than 0 and 1.
    if (SysDesRegistry::ReadString(
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager",
            "ThemeActive", themeText) &&
        themeText.ToLong(&themeValue, 10))
        theme = Pick(themeValue, {"Disabled", "Enabled"}, "Unknown");

    // All six children are always written, in this order, with "Unknown" for each value that could
    // not be read.
    element.AddTextChild("VisualFXSetting", fx);
    element.AddTextChild("EnableAeroPeek", peek);
    element.AddTextChild("EnableDesktopComposition", composition);
    element.AddTextChild("EnableTransparentGlass", glass);
    element.AddTextChild("EnableVisualStyles", styles);
    element.AddTextChild("ThemeActive", theme);
}

void SysDesController::AddProcessorSchedulingInfo()
{
    const Xml2Node element = AppendElement("ProcessorScheduling");
    if (!element.IsOk())
        return;
    uint32_t v = 0;
    // Without the value the separation is unknown: each pair reads as undetermined.
    if (!SysDesRegistry::ReadDword("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\PriorityControl",
                                   "Win32PrioritySeparation", v))
        v = 0x3F;
    // Each setting is a pair of bits: the high bit alone gives highText, the low bit alone gives
    // lowText, neither gives "Default" and both give "Undetermined". For v = 0x26, 0x20 alone
    // gives "Long", 0x04 alone gives "Variable" and 0x02 alone gives "High".
    auto pair = [v](uint32_t high, uint32_t low, const char* highText, const char* lowText) {
        const bool h = (v & high) != 0, l = (v & low) != 0;
        return wxString(h && l ? "Undetermined" : h ? highText : l ? lowText : "Default");
    };
    element.AddTextChild("QuantumDuration", pair(0x20, 0x10, "Long", "Short"));
    element.AddTextChild("QuantumVariation", pair(0x08, 0x04, "Fixed", "Variable"));
    element.AddTextChild("ForegroundBoostPriority", pair(0x02, 0x01, "High", "Medium"));
}

void SysDesController::AddInternetProxyInfo()
{
    const Xml2Node element = AppendElement("InternetProxy");
    if (!element.IsOk())
        return;
    // The proxy settings are read once into a local, and each flag below is tested against that
    // one reading.
    const platform::ProxySettings proxy = platform::ProxySettings::Current();
    using P = platform::ProxySettings;
    element.AddTextChild("AutoDetect", proxy.flags & P::kAutoDetect ? "Enabled" : "Disabled");
    element.AddTextChild("AutoProxy", proxy.flags & P::kAutoProxyUrl ? "Enabled" : "Disabled");
    // An address child is added only when its flag is set and an address is present; a set flag
    // with no address leaves just "Enabled".
    if (proxy.flags & P::kAutoProxyUrl && !proxy.autoConfigUrl.empty())
        element.AddChild("AutoProxySettings")
            .AddTextChild("Address", wxString::FromUTF8(proxy.autoConfigUrl));
    element.AddTextChild("ProxyServer", proxy.flags & P::kProxy ? "Enabled" : "Disabled");
    if (proxy.flags & P::kProxy && !proxy.proxyServer.empty())
        element.AddChild("ProxyServerSettings")
            .AddTextChild("Address", wxString::FromUTF8(proxy.proxyServer));
}

void SysDesController::AddOSInformation()
{
    // The system's own kernel and architecture. A Windows build number has no counterpart
    // here: the emulated Windows identity serves the configuration items' version gates and is
    // no fact of this machine.
    const Xml2Node element = AppendElement("OSInformation");
    if (!element.IsOk())
        return;
    // An empty text, as when the platform cannot tell, becomes "Not Available" instead of an empty
    // element.
    auto orNotAvailable = [](const std::string& text) {
        return text.empty() ? wxString(kNotAvailable) : wxString::FromUTF8(text);
    };
    element.AddTextChild("Kernel", orNotAvailable(platform::OsRelease::Kernel()));
    element.AddTextChild("Architecture", orNotAvailable(platform::OsRelease::Architecture()));
}

// ---- Hardware through WMI ----

void SysDesController::AddMotherboardInfo()
{
    const Xml2Node element = AppendElement("Motherboard");
    if (!element.IsOk())
        return;
    WMI wmi("ROOT\\CIMV2");
    wmi.ExecQuery("SELECT * FROM Win32_BaseBoard");
    // The four board fields are written in this fixed order, each taken from GetValue after the
    // query.
    for (const char* name : {"Product", "Manufacturer", "SerialNumber", "Version"})
        element.AddTextChild(name, wmi.GetValue(name));
}

void SysDesController::AddOSLanguageInfo()
{
    const Xml2Node element = AppendElement("OSLanguage");
    if (!element.IsOk())
        return;
    WMI wmi("ROOT\\CIMV2");
    wmi.ExecQuery("SELECT * FROM Win32_OperatingSystem");
    // MUILanguages is stored as "Lang" and OSLanguage as "LCID".
    element.AddTextChild("Lang", wmi.GetValue("MUILanguages"));
    element.AddTextChild("LCID", wmi.GetValue("OSLanguage"));
}

void SysDesController::AddMemoryInfo()
{
    const Xml2Node element = AppendElement("MemoryInfo");
    if (!element.IsOk())
        return;
    WMI wmi("ROOT\\CIMV2");
    wmi.ExecQuery("SELECT Capacity, Speed, ConfiguredClockSpeed FROM Win32_PhysicalMemory");
    const wxArrayString capacities = wmi.GetValues("Capacity");
    const wxArrayString speeds = wmi.GetValues("Speed");
    const wxArrayString clocks = wmi.GetValues("ConfiguredClockSpeed");
    // The channel count is the number of Speed values. The other two columns are matched to it by
    // position, and a shorter column gives "Unknown" or an empty capacity.
    const size_t n = speeds.size();
    element.AddTextChild("Channels", wxString::Format("%d", static_cast<int>(n)));
    auto mhz = [](const wxArrayString& values, size_t i) {
        // "3200" gives "3200 MHz"; an empty or missing value gives "Unknown".
        return i < values.size() && !values[i].empty() ? values[i] + " MHz" : wxString("Unknown");
    };
    for (size_t i = 0; i < n; ++i) {
        const Xml2Node channel = element.AddChild("Channel");
        // Channel ids count from 1, so the first row gets Id "1".
        channel.AddAttribute("Id", wxString::Format("%d", static_cast<int>(i + 1)));
        channel.AddTextChild("Speed", mhz(speeds, i));
        channel.AddTextChild("ConfiguredClockSpeed", mhz(clocks, i));
        channel.AddTextChild("Capacity", i < capacities.size() ? capacities[i] : wxString());
    }
}

void SysDesController::AddBatteryInfo()
{
    // Checked here as well as in WriteBatteryInfo, so the WMI queries are skipped when there is
    // nowhere to write.
    if (!document_ || !document_->GetNode(rootPath_).IsOk())
        return;
    // Keyed by InstanceName so the full-charge rows can be matched to their static rows; the
    // batteries are written in the map's case-sensitive order, and a repeated name keeps the last
    // row.
    std::map<wxString, BatteryInfoRecord, CaseSensitiveLess> batteries;
    WMI wmi("ROOT\\WMI");
    if (wmi.ExecQuery("SELECT * FROM BatteryStaticData")) {
        std::vector<wxArrayString> columns;
        // One column per static field in kStaticFields order, so columns[f] belongs to
        // kStaticFields[f].
        for (const auto& field : kStaticFields)
            columns.push_back(wmi.GetValues(field.first));
        // The number of batteries is the number of InstanceName values; a shorter column leaves
        // that field of the later batteries at its default.
        const size_t n = wmi.GetValues("InstanceName").size();
        for (size_t i = 0; i < n; ++i) {
            BatteryInfoRecord record;
            for (size_t f = 0; f < columns.size(); ++f) {
                if (i < columns[f].size())
                    record.*(kStaticFields[f].second) = columns[f][i];
            }
            uint32_t cycles = 0;
            // The Tag text is parsed as decimal (0 when not numeric) and passed to GetBatteryState
            // for the cycle count; a count of 0 leaves CycleCount at its default.
            GetBatteryState(static_cast<uint32_t>(Number(record.Tag)), &cycles);
            if (cycles != 0)
                record.CycleCount = wxString::Format("%d", static_cast<int>(cycles));
            batteries[record.InstanceName] = record;
        }
    }
    if (wmi.ExecQuery("SELECT * FROM BatteryFullChargedCapacity")) {
        const wxArrayString names = wmi.GetValues("InstanceName");
        const wxArrayString capacities = wmi.GetValues("FullChargedCapacity");
        for (size_t i = 0; i < names.size(); ++i) {
            // A row whose InstanceName matches no static row is logged and dropped; a battery with
            // no full-charge row keeps its default capacity.
            const auto found = batteries.find(names[i]);
            if (found == batteries.end()) {
                wxLogStatus("%s: wmic volume description returned invalid results",
                            "SysDesController::AddBatteryInfo");
                continue;
            }
            found->second.FullChargedCapacity = i < capacities.size() ? capacities[i] : wxString();
        }
    }
    // k numbers the written batteries from 0 in map order, not in the order WMI returned them.
    int k = 0;
    for (const auto& [name, record] : batteries)
        WriteBatteryInfo(record, k++);
}

void SysDesController::WriteBatteryInfo(const BatteryInfoRecord& record, int k)
{
    const Xml2Node element = AppendElement("BatteryInfo");
    if (!element.IsOk())
        return;
    // The Index attribute is the caller's k; the 28 static fields follow in table order, then the
    // two derived ones.
    element.AddAttribute("Index", wxString::Format("%d", k));
    for (const auto& field : kStaticFields)
        element.AddTextChild(field.first, record.*(field.second));
    element.AddTextChild("FullChargedCapacity", record.FullChargedCapacity);
    element.AddTextChild("CycleCount", record.CycleCount);
}

void SysDesController::AddVolumesInfo()
{
    if (!document_ || !document_->GetNode(rootPath_).IsOk())
        return;
    // Keyed by DeviceID so the encryption rows can be matched; a repeated id keeps the last row.
    std::map<wxString, VolumeInfoRecord, CaseSensitiveLess> volumes;
    WMI volumeQuery("ROOT\\CIMV2");
    if (volumeQuery.ExecQuery("select * from win32_volume")) {
        const wxArrayString names = volumeQuery.GetValues("Name");
        const wxArrayString ids = volumeQuery.GetValues("DeviceID");
        const wxArrayString capacities = volumeQuery.GetValues("Capacity");
        const wxArrayString letters = volumeQuery.GetValues("DriveLetter");
        const wxArrayString labels = volumeQuery.GetValues("Label");
        const wxArrayString boots = volumeQuery.GetValues("BootVolume");
        // at gives an empty string past a column's end, so columns of unequal length are never
        // read out of range.
        auto at = [](const wxArrayString& a, size_t i) { return i < a.size() ? a[i] : wxString(); };
        for (size_t i = 0; i < names.size(); ++i) {
            VolumeInfoRecord record;
            record.deviceId = at(ids, i);
            record.size = at(capacities, i);
            // A volume without a drive letter is shown by its Name instead.
            record.volumeLetter = at(letters, i).empty() ? names[i] : at(letters, i);
            // Label and BootVolume are set only when non-empty, so an absent value leaves the
            // record's default.
            if (!at(labels, i).empty())
                record.volumeUse = at(labels, i);
            if (!at(boots, i).empty())
                record.bootVolume = at(boots, i);
            volumes[record.deviceId] = record;
        }
    }
    WMI encryption("ROOT\\CIMV2\\SECURITY\\MICROSOFTVOLUMEENCRYPTION");
    if (encryption.ExecQuery("select * from win32_Encryptablevolume")) {
        const wxArrayString conversion = encryption.GetValues("ConversionStatus");
        const wxArrayString ids = encryption.GetValues("DeviceID");
        const wxArrayString methods = encryption.GetValues("EncryptionMethod");
        const wxArrayString protection = encryption.GetValues("ProtectionStatus");
        const wxArrayString types = encryption.GetValues("VolumeType");
        auto at = [](const wxArrayString& a, size_t i) { return i < a.size() ? a[i] : wxString(); };
        for (size_t j = 0; j < ids.size(); ++j) {
            // Only volumes also found in the encryption query are marked encryptable, and only
            // those are written at the end; unmatched encryption rows are logged and dropped.
            const auto found = volumes.find(ids[j]);
            if (found == volumes.end()) {
                wxLogStatus("%s: wmic volume description returned invalid results",
                            "SysDesController::AddVolumesInfo");
                continue;
            }
            VolumeInfoRecord& record = found->second;
            record.encryptable = true;
            // Each status number becomes text by its position in the list: EncryptionMethod "4"
            // gives "AES_256", ProtectionStatus "1" gives "Protection On", and "9" gives
            // "UnKnown". A missing column reads as 0, which is the first text.
            record.encryptionMethod =
                Pick(Number(at(methods, j)),
                     {"None", "AES_128_WITH_DIFFUSER", "AES_256_WITH_DIFFUSER", "AES_128",
                      "AES_256", "HARDWARE_ENCRYPTION", "XTS_AES_128", "XTS_AES_256"},
                     "UnKnown");
            record.protectionStatus = Pick(Number(at(protection, j)),
                                           {"Protection Off", "Protection On", "Unknown"}, "UnKnown");
            record.conversionStatus =
                Pick(Number(at(conversion, j)),
                     {"FullyDecrypted", "FullyEncrypted", "EncryptionInProgress",
                      "DecryptionInProgress", "EncryptionPaused", "DecryptionPaused"},
                     "UnKnown");
            record.volumeType = Pick(Number(at(types, j)),
                                     {"OS Volume", "FixedDataVolume", "PortableDataVolume"}, "UnKnown");
        }
    }
    // Volumes are written in the map's case-sensitive DeviceID order, and any volume the
    // encryption query never matched is left out.
    for (const auto& [id, record] : volumes) {
        if (record.encryptable)
            WriteVolumeInfo(record);
    }
}

void SysDesController::WriteVolumeInfo(const VolumeInfoRecord& record)
{
    const Xml2Node element = AppendElement("VolumeInfo");
    if (!element.IsOk())
        return;
    // The four identifying fields become attributes; the rest follow as "Item" children with Name
    // and Value attributes, in the order of items.
    element.AddAttribute("VolumeLetter", record.volumeLetter);
    element.AddAttribute("VolumeUse", record.volumeUse);
    element.AddAttribute("VolumeType", record.volumeType);
    element.AddAttribute("BootVolume", record.bootVolume);
    // The table holds pointers into the record, so no string is copied to build it.
    const std::pair<const char*, const wxString*> items[] = {
        {"Size", &record.size},
        {"Conversion Status", &record.conversionStatus},
        {"Encryption Method", &record.encryptionMethod},
        {"Protection Status", &record.protectionStatus},
    };
    for (const auto& [name, value] : items) {
        const Xml2Node item = element.AddChild("Item");
        item.AddAttribute("Name", name);
        item.AddAttribute("Value", *value);
    }
}

// ---- Security, power and display ----

void SysDesController::AddScreenResolutionInfo()
{
    // Starts as "Not Available" so that a machine with no primary mode still gets an element with
    // text.
    wxString text = kNotAvailable;
    // A screen whose refresh rate the display does not tell (a virtual one, say) has its size
    // alone: "x 0 hertz" would state a rate that was never read.
    if (const auto mode = platform::X11Screen::PrimaryMode())
        text = mode->refresh > 0
                   ? wxString::Format("%d x %d x %d hertz", mode->width, mode->height, mode->refresh)
                   : wxString::Format("%d x %d", mode->width, mode->height);
    // A 1920 by 1080 mode at 60 gives "1920 x 1080 x 60 hertz", and at refresh 0 it gives "1920 x
    // 1080"; the element is appended only after the text is settled.
    const Xml2Node element = AppendElement("ScreenResolution");
    if (element.IsOk())
        element.AddText(text);
}

void SysDesController::AddBrightnessProfilerInfo()
{
    const Xml2Node element = AppendElement("BrightnessProfiler");
    if (!element.IsOk())
        return;
    const wxString key = "HKCU\\SOFTWARE\\Wow6432Node\\Halvren\\Sorvane25";
    const std::pair<const char*, const char*> values[] = {
        {"BlackLuminance", "black luminance"},
        {"BlackLuminanceOSReported", "black luminance (OS reported)"},
        {"Brightness", "brightness"},
        {"BuildDate", "builddate"},
        {"Complete", "complete"},
        {"TargetLuminance", "target luminance"},
        {"Version", "version"},
    };
    // The key is checked once; without it every child is "N/A" and no value is read.
    const bool keyExists = SysDesRegistry::KeyExists(key);
    // Each pair maps an element name to the registry value it is read from, so "TargetLuminance"
    // comes from "target luminance".
    for (const auto& [child, value] : values) {
        wxString text = "N/A";
        if (keyExists && SysDesRegistry::ValueExists(key, value)) {
            wxString read;
            uint32_t number = 0;
            // A string read is tried first, then a DWORD printed as unsigned; a value that is
            // neither keeps "N/A".
            if (SysDesRegistry::ReadString(key, value, read))
                text = read;
            else if (SysDesRegistry::ReadDword(key, value, number))
                text = wxString::Format("%u", number);
        }
        // All seven children are always written, in the table's order.
        element.AddTextChild(child, text);
    }
}

void SysDesController::AddPowerPolicyInfo()
{
    platform::PowerSchemeStore store;
    std::string scheme, name;
    wxString active = kNotAvailable;
    // Without an active scheme, or without a name for it, the element holds "Not Available".
    if (store.GetActiveScheme(scheme) && store.ReadFriendlyName(scheme, name)) {
        active = wxString::FromUTF8(name);
        // The name must fit the 256 bytes the plan's name is read into.
        if (Utf16Bytes(active) >= 256)
            return;
    }
    // A name that is too long returns above, so no "PowerPolicy" element is written in that case.
    const Xml2Node element = AppendElement("PowerPolicy");
    if (element.IsOk())
        element.AddTextChild("Active", active);
}

void SysDesController::AddDisplayInfo()
{
    using platform::PowerSchemeStore;
    PowerSchemeStore store;
    std::string scheme;
    const bool haveScheme = store.GetActiveScheme(scheme);
    // Each setting is read from the display subgroup of the active scheme for the DC power source;
    // without a scheme, or when the read fails, the text is "Not Available".
    auto read = [&](const char* setting) -> wxString {
        uint32_t value = 0;
        if (!haveScheme || !store.ReadValue(scheme, PowerSchemeStore::DisplaySubgroup, setting,
                                            platform::PowerSource::DC, value))
            return kNotAvailable;
        // The value is printed as signed, so 4294967295 reads as "-1".
        return wxString::Format("%d", static_cast<int32_t>(value));
    };
    const wxString dimAfter = read("17aaa29b-8b43-4b94-aafe-35f64daaf1ee");
    // The brightness is the panel's own, where the machine has a backlight; the scheme's value
    // is only what a plan asks for.
    const std::optional<int> panel = platform::Backlight::Percent();
    // The scheme's brightness setting is read only when no backlight percentage is known.
    const wxString brightness = panel ? wxString::Format("%d", *panel) : read("aded5e82-b909-4619-9949-f5d71dac0bcb");
    const wxString dimmed = read("f1fbfde2-a960-4165-9f88-50667911ce96");
    // All three reads happen before the element is appended, so a missing root discards them.
    const Xml2Node element = AppendElement("DisplayInfo");
    if (!element.IsOk())
        return;
    element.AddTextChild("NormalBrightness", brightness);
    element.AddTextChild("DimmedBrightness", dimmed);
    element.AddTextChild("DimAfter", dimAfter);
}

// The antivirus's tamper protection, the antivirus service, the security centre and the
// hypervisor-enforced code integrity are parts of Windows with no counterpart on this system:
// their elements say so rather than repeat what the emulated Windows identity was seeded with.
void SysDesController::AddTamperProtectionInfo()
{
    AddNotAvailable("TamperProtection", "State");
}

void SysDesController::AddWindowsDefenderInfo()
{
    AddNotAvailable("WindowsDefenderAntivirus", "State");
}

void SysDesController::AddWindowsSecurityCenterInfo()
{
    AddNotAvailable("WindowsSecurityCenter", "State");
}

void SysDesController::AddMemoryIntegrityInfo()
{
    AddNotAvailable("MemoryIntegrity", "Enabled");
}

// Appends the named element with one child holding "Not Available", or nothing when there is no
// root.
void SysDesController::AddNotAvailable(const wxString& name, const wxString& child)
{
    const Xml2Node element = AppendElement(name);
    if (element.IsOk())
        element.AddTextChild(child, kNotAvailable);
}

void SysDesController::AddPowerSourceInfo()
{
    const Xml2Node element = AppendElement("PowerSource");
    if (!element.IsOk())
        return;
    // An unknown AC state counts as off, so the status is "DC" unless the supply reports AC
    // online.
    const auto online = platform::PowerSupply::AcOnline();
    element.AddTextChild("Status", online.value_or(false) ? "AC" : "DC");
}
