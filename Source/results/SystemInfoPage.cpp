/*
 * Builds the system-information page as XML text: a three-column table comparing what the
 * project's stored system description reports with fixed text for a calibration system.
 * BuildSystemInfoPage writes the headings into the table head. It then hands one Comparison, which
 * owns the body and the alternating row colour, to a run of section writers that each add a titled
 * section and its rows in page order. The description is read through MSInfo32, and an absent
 * description is replaced by an empty document. Empty values passed to Compare or Detail show as
 * "Not Available".
 */
#include "results/ReportPages.h"

#include "common/Xml2Document.h"
#include "database/Benchmark.h"
#include "database/DatabaseKeys.h"
#include "database/Sysinfo.h"
#include "results/ReportFrame.h"
#include "sysdesc/BatteryInfoRecord.h"
#include "sysdesc/DiskRecord.h"
#include "sysdesc/MSInfo32.h"

#include <wx/colour.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <memory>
#include <vector>

namespace Results {

namespace {

// The comparison table of the page: this system against the calibration system, rows in
// alternating colours that run on through every section.
class Comparison {
public:
    // images is the folder prefix joined to each section icon's name; width sizes each section's
    // inner title table.
    Comparison(Xml2Node tbody, double width, const wxString& images)
        : tbody_(tbody), width_(width), images_(images)
    {
    }

    wxString Colour() const { return colour_.GetAsString(wxC2S_HTML_SYNTAX); }

    // Flips between the two fixed colours before each row, so the first row gets kColourB. The
    // alternation runs on across sections, since neither Section nor Spacer resets it.
    void Toggle() { colour_ = colour_ == kColourA ? kColourB : kColourA; }

    // Values from the description and calibration texts are literal text; label markup
    // (the "&nbsp;" of a detail row) is the page's own.
    Xml2Node Row(const wxString& labelMarkup, const wxString& value, const wxString& calibrationMarkup)
    {
        // Only the value is escaped here; label and calibration must already be markup. The row is
        // returned so a caller can fill its cells further.
        Toggle();
        const wxString colour = Colour();
        Xml2Node row = tbody_.AddChild("tr");
        row.AddChild("td", labelMarkup).AddAttribute("align", "left").AddAttribute("bgcolor", colour);
        row.AddChild("td", MarkupText(value)).AddAttribute("align", "center").AddAttribute("bgcolor", colour);
        row.AddChild("td", calibrationMarkup).AddAttribute("align", "center").AddAttribute("bgcolor", colour);
        return row;
    }

    // A value the description does not hold was not read from the machine: the row says so.
    void Compare(const wxString& label, const wxString& value, const wxString& calibration)
    {
        // Label and calibration are plain text here and are escaped; Detail instead takes
        // calibration as markup so it can pass "&nbsp;".
        Row(MarkupText(TranslateLabel(label)), Read(value), MarkupText(calibration));
    }

    void Detail(const wxString& label, const wxString& value, const wxString& calibrationMarkup)
    {
        // Two non-breaking spaces indent a detail under its row.
        Row("&nbsp;&nbsp;" + MarkupText(TranslateLabel(label)), Read(value), calibrationMarkup);
    }

    static wxString Read(const wxString& value) { return value.empty() ? wxString("Not Available") : value; }

    // A blank full-width row; it does not toggle the colour.
    void Spacer() { tbody_.AddChild("tr").AddChild("td", "&nbsp;").AddAttribute("colspan", "3"); }

    void Section(const wxString& icon, const wxString& title)
    {
        Spacer();
        // The section heading is a nested two-column table in one cell spanning all three columns:
        // icon in the narrow column, title in the wide one.
        const Xml2Node cell = tbody_.AddChild("tr")
                                  .AddChild("td")
                                  .AddAttribute("colspan", "3")
                                  .AddAttribute("align", "right")
                                  .AddAttribute("valign", "center");
        const Xml2Node table = AddPageTable(cell, "0", "0", wxString(), wxString(), width_);
        AddColumns(table, width_, {0.06, 0.94});
        const Xml2Node row = table.AddChild("tbody").AddChild("tr");
        row.AddChild("td")
            .AddAttribute("align", "left")
            .AddAttribute("valign", "center")
            .AddChild("img")
            .AddAttribute("src", images_ + icon)
            .AddAttribute("width", "27")
            .AddAttribute("height", "27")
            .AddAttribute("align", "left");
        row.AddChild("td")
            .AddAttribute("align", "left")
            .AddAttribute("valign", "center")
            .AddChild("font")
            .AddAttribute("color", "#6d7b8a")
            .AddAttribute("size", "12")
            .AddChild("b", MarkupText(title));
    }

    Xml2Node Body() const { return tbody_; }

private:
    static const wxColour kColourA;
    static const wxColour kColourB;

    Xml2Node tbody_;
    double width_;
    wxString images_;
    wxColour colour_ = kColourA;
};

const wxColour Comparison::kColourA(239, 239, 239);
const wxColour Comparison::kColourB(245, 247, 248);

// Counters start at 0, so the first item reads, for example, "Drive 0".
wxString Numbered(const wxString& label, size_t n)
{
    return MarkupText(TranslateLabel(label)) + wxString::Format(" %d", static_cast<int>(n));
}

wxString TrimEnd(wxString text)
{
    // Drops trailing space, tab, newline, vertical tab, form feed and carriage return; "ABC \n"
    // becomes "ABC".
    while (!text.empty() && wxString(" \t\n\v\f\r").Find(text.Last()) != wxNOT_FOUND)
        text.RemoveLast();
    return text;
}

void CoreAndVideo(Comparison& page, MSInfo32& parser)
{
    page.Section("/core_mem_icon.png", TranslateLabel("Core") + " + " + TranslateLabel("Memory"));
    page.Compare("Motherboard type", TrimEnd(parser.GetMotherboardProduct()), "0M51J7");
    // Several processors share one cell, each on a line of its own.
    const wxArrayString processors = parser.GetProcessorList();
    Xml2Node cpu = page.Row(MarkupText(TranslateLabel("CPU")), wxString(),
                            MarkupText("Intel(R) Core(TM) i5-1145G7 @ 2.60GHz, 1498 Mhz, 4 Core(s), 8 Logical "
                                       "Processor(s)"));
    // The second child is this system's cell, which Row writes empty. Each processor is appended
    // as text with a line break between them; with no processors the cell stays empty rather than
    // showing "Not Available".
    Xml2Node cell = cpu.GetChildren().GetNext();
    for (size_t i = 0; i < processors.size(); ++i) {
        if (i > 0)
            cell.AddChild("br");
        cell.AddText(processors[i]);
    }
    page.Compare("Memory Size", parser.GetMemory(), "2 x 16.00 GB (Dual Channel), 3200 MHz");
    page.Compare("Virtual Memory", parser.GetVirtualMemory(), "36.7 GB Total, 33.5 GB Free");
    page.Compare("Virtualization", parser.GetVirtualization(), "Enabled in firmware");
    // The calibration cell is the whole entry, item name then value; this machine's reads alike.
    const wxString secureBoot = parser.GetSecureBootState();
    // An empty state stays empty so Read shows "Not Available"; otherwise the item name is
    // prefixed to match the calibration form.
    page.Compare("Secure Boot", secureBoot.empty() ? secureBoot : "Secure Boot State" + secureBoot,
                 "Secure Boot StateOn");

    page.Section("/video_icon.png", TranslateLabel("Video"));
    page.Compare("Resolution", parser.GetScreenResolution(), "1920 x 1080 x 60 Hertz");
    // A percentage only where there is a number: "Not Available%" would read as a figure.
    const wxString brightness = parser.GetNormalBrightness();
    long percent = 0;
    // ToLong succeeds only for a whole integer, so "80" shows "80%" while any other text shows as
    // it is.
    page.Compare("Brightness", brightness.ToLong(&percent, 10) ? brightness + "%" : brightness, "100%");
    const wxString profiler = parser.GetBrightnessProfilerComplete();
    page.Compare("Brightness Profiler", profiler, "True");
    wxArrayString names;
    wxArrayString versions;
    parser.GetDisplayAdapterNames(names);
    parser.GetDisplayDriverVersions(versions);
    for (size_t i = 0; i < names.size(); ++i) {
        // A missing driver version leaves "(version: )". Only the first adapter carries the
        // calibration text; the rest get a blank cell.
        const wxString version = i < versions.size() ? versions[i] : wxString();
        page.Row(Numbered("GPU", i), wxString::Format("%s (version: %s)", names[i], version),
                 i == 0 ? MarkupText("Intel(R) Iris(R) Xe Graphics (version: 27.20.100.9079)") : wxString("&nbsp;"));
    }
}

// Health is full capacity over design capacity as a rounded percent, capped at 100. known is false
// and 0 is answered when the design capacity parses to 0 or below.
int BatteryHealth(const BatteryInfoRecord& battery, bool& known)
{
    // Each capacity by its leading decimal number, whatever follows it (a unit, say).
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    // The C numeric locale, made once, keeps "." as the decimal point whatever the process locale
    // is; text with no leading number parses as 0.
    const double full = strtod_l(battery.FullChargedCapacity.utf8_string().c_str(), nullptr, c);
    const double design = strtod_l(battery.DesignedCapacity.utf8_string().c_str(), nullptr, c);
    known = design > 0;
    if (!known)
        return 0;
    // Example: full 55000 and design 62000 give 88.71 + 0.5, cut to 89.
    const int health = static_cast<int>(full / design * 100.0 + 0.5);
    return health > 100 ? 100 : health;
}

void StorageAndBattery(Comparison& page, MSInfo32& parser)
{
    page.Section("/storage_icon.png", TranslateLabel("Storage"));
    std::vector<DiskRecord*> disks;
    // The records come as heap pointers, which this function deletes once the rows are written;
    // the battery records below are handled the same way.
    parser.GetDiskRecords(disks);
    for (size_t n = 0; n < disks.size(); ++n) {
        page.Row(Numbered("Drive", n), disks[n]->size + " " + disks[n]->model,
                 n == 0 ? MarkupText("238.47 GB (256,052,966,400 bytes) NVMe KXG60ZNV256G NVMe KIOXIA 256GB")
                        : wxString("&nbsp;"));
        // Each drive's policies are read by its index in the same list.
        page.Detail("Policies",
                    wxString::Format("Write caching: %s; Power protected: %s",
                                     parser.GetDriveUserWriteCache(static_cast<int32_t>(n)),
                                     parser.GetDrivePowerProtected(static_cast<int32_t>(n))),
                    "Write caching: Default; Power protected: Default");
    }
    for (DiskRecord* disk : disks)
        delete disk;

    page.Section("/battery_icon.png", TranslateLabel("Battery"));
    std::vector<BatteryInfoRecord*> batteries;
    parser.GetBatteries(batteries);
    for (size_t n = 0; n < batteries.size(); ++n) {
        const BatteryInfoRecord& b = *batteries[n];
        const bool first = n == 0;
        page.Row(Numbered("Battery", n), wxString::Format("%s %s %s", b.ManufactureName, b.DeviceName, b.UniqueID),
                 first ? wxString("BYD DELL M033W0C 892BYDDELL") : wxString("&nbsp;"));
        page.Detail("Design Capacity", b.DesignedCapacity + " mWh", first ? "62366 mWh" : "&nbsp;");
        page.Detail("Full Capacity", b.FullChargedCapacity + " mWh", first ? "62366 mWh" : "&nbsp;");
        bool known = false;
        const int health = BatteryHealth(b, known);
        // Without a design capacity there is no health to show, rather than a made-up figure.
        page.Detail("Battery Health", known ? wxString::Format("%d%%", health) : wxString("N/A"),
                    first ? "100%" : "&nbsp;");
        // An empty cycle count shows "--", matching the calibration, instead of "Not Available".
        page.Detail("Cycle Count", b.CycleCount.empty() ? wxString("--") : b.CycleCount, first ? "--" : "&nbsp;");
    }
    for (BatteryInfoRecord* battery : batteries)
        delete battery;
}

// The distribution's version with the kernel and the architecture it runs: "12.8, Linux
// 6.1.0-28-amd64, x86_64". Parts the description does not hold are left out.
wxString OsVersion(MSInfo32& parser)
{
    // Example: an empty OS version with kernel K and architecture A gives "K, A", with no leading
    // comma.
    wxString text = parser.GetOSVersion();
    for (const wxString& part : {parser.GetKernel(), parser.GetArchitecture()}) {
        if (part.empty())
            continue;
        text += text.empty() ? part : ", " + part;
    }
    return text;
}

void OperatingSystem(Comparison& page, MSInfo32& parser, bool described, const wxString& company,
                     const wxString& product)
{
    page.Section("/os_icon.png", TranslateLabel("Operating System"));
    page.Compare("OS Type", parser.GetOSName(), "Microsoft Windows 10 Pro");
    page.Compare("OS Version", OsVersion(parser), "10.0.19042.508");
    // The system volume's encryption (dm-crypt here): a description without it could not read it.
    const wxString volume = parser.GetOSVolumeProtection();
    // With a description present, an empty reading shows the parser's own not-available text;
    // without one it stays empty and Read shows "Not Available".
    page.Compare("Bitlocker", volume.empty() && described ? parser.GetNotAvailableText() : volume,
                 "Volume C: Protection Off");
    page.Compare("Tamper Protection", parser.GetTamperProtectionState(), "Disabled");
    page.Compare("Windows Defender Antivirus", parser.GetWindowsDefenderState(), "Disabled");
    page.Compare("Windows Security Center", parser.GetWindowsSecurityCenterState(), "Disabled");
    // The calibration power policy is the company and benchmark names from the benchmark settings.
    page.Compare("Power Policy", parser.GetPowerPolicy(), company + " " + product);
    page.Compare("Power Slider Overlay", parser.GetPowerSliderPosition(), "Better Performance");
    page.Compare("Dark Mode (Sorvane/OS)", parser.GetDarkModeState(),
                 "Disabled/Custom; Windows Mode: Dark; App Mode : Light");
    page.Compare("Virtualization-based Security", parser.GetVirtualizationBasedSecurity(), "Disabled");
    page.Detail("Memory Integrity", parser.GetMemoryIntegrity(), "Disabled");
}

}  // namespace

wxString BuildSystemInfoPage(int projectId, double scale, int /*flag*/)
{
    const wxString company = Benchmark::GetValue(DatabaseKeys::Product::Company);
    const wxString product = Benchmark::GetValue(DatabaseKeys::Product::BenchmarkName);
    const wxString images = GetReportImageFolder();
    Xml2Document document;
    const double width = GetPageWidth(scale);
    const Xml2Node table = AddPageTable(NewPageBody(document), "1", "5", "center", "#ecf0f1", width);
    AddColumns(table, width, {0.28, 0.36, 0.36});
    // The column headings and their rule head every page that the comparison runs on to.
    const Xml2Node thead = table.AddChild("thead");
    // The thead node is added before the tbody, so it comes first in the table even though its
    // rows are written after the Comparison is made.
    Comparison page(table.AddChild("tbody"), width, images);

    const Xml2Node title = thead.AddChild("tr");
    const struct {
        const char* text;
        const char* colour;
    } headings[] = {{"System Info", "#737cb3"}, {"This System", "#0070c0"}, {"Calibration System", "#c00000"}};
    // page.Colour() is still kColourA here, since no row has toggled it yet.
    for (const auto& heading : headings)
        title.AddChild("td")
            .AddAttribute("align", "center")
            .AddAttribute("bgcolor", page.Colour())
            .AddChild("font")
            .AddAttribute("color", heading.colour)
            .AddChild("b", MarkupText(TranslateLabel(heading.text)));
    const Xml2Node rule = thead.AddChild("tr");
    // The rule row repeats each heading's text colour as a bar under it.
    for (const auto& heading : headings)
        rule.AddChild("td").AddAttribute("bgcolor", heading.colour);

    std::unique_ptr<Xml2Document> description = Sysinfo::GetXml(projectId);
    // A missing description becomes an empty document, so the parser is given a document in either
    // case.
    if (!description)
        description = std::make_unique<Xml2Document>();
    MSInfo32 parser(description.get());
    page.Compare("BIOS", parser.GetBIOSVersion(), "Dell Latitude 5420 (2021), 1.1.1, 12/1/2020");
    CoreAndVideo(page, parser);
    StorageAndBattery(page, parser);
    // described passes whether the description's root node is valid, which decides the encryption
    // row's text when its reading is empty.
    OperatingSystem(page, parser, description->GetRootNode().IsOk(), company, product);
    return document.ToString(false);
}

}  // namespace Results
