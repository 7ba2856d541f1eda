#include "results/ReportAssembly.h"

#include "common/SystemUtils.h"
#include "common/Xml2Document.h"
#include "database/Benchmark.h"
#include "database/DatabaseKeys.h"
#include "database/Project.h"
#include "pdf/PdfFontSet.h"
#include "results/PdfDoc.h"
#include "results/ReportFrame.h"
#include "results/ReportPages.h"

#include <wx/log.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <memory>

namespace Results {

namespace {

const char kMakerFont[] = "Halvren-Regular";

// What comes before a fragment: breaks, or a new page (-1).
constexpr int kNewPage = -1;

struct Fragment {
    Builder build;
    int before;
    bool makerInEnglish;  // the maker's face when the language is "english"
    bool makerAlways;     // the maker's face whatever the language
};

wxString Header(int projectId, double scale, int flag)
{
    return BuildPageHeader(projectId, scale, flag != 0);
}

wxString Footer(int projectId, double scale, int flag)
{
    return BuildPageFooter(projectId, scale, flag != 0);
}

const std::array<Fragment, 19> kFragments = {{
    {Header, 0, true, true},
    {BuildProjectTable, 2, false, false},
    {BuildSummaryPage, 1, true, false},
    {BuildIndexPage, 2, true, false},
    {Footer, 0, false, false},
    {Header, kNewPage, true, true},
    {BuildBatteryLevelPage, 3, true, false},
    {BuildEnergyConsumptionPage, 1, true, false},
    {Footer, 0, false, false},
    {Header, kNewPage, true, true},
    {BuildScenarioPerformancePage, 2, true, false},
    {Footer, 0, false, false},
    {Header, kNewPage, true, true},
    {BuildSystemInfoHeading, 3, true, false},
    {BuildSystemInfoPage, 1, false, false},
    {Footer, 0, false, false},
    {Header, kNewPage, false, false},
    {BuildAboutPage, 2, false, false},
    {Footer, 0, true, true},
}};

wxString LanguageFont(const wxString& language)
{
    if (language == "chinese")
        return "NotoSansCJKsc";
    if (language == "japanese")
        return "NotoSansCJKjp";
    return "NotoSans";
}

// The family a page's own fragment is written in for the language.
wxString PageFont(Builder page, const wxString& language)
{
    for (size_t i = 0; i < kFragments.size(); ++i)
        if (kFragments[i].build == page)
            return GetFragmentFont(static_cast<int>(i), language);
    return LanguageFont(language);
}

void AddReportFonts(PdfDoc& doc, const wxString& language)
{
    const wxString fonts = ExpandEnvVars("%BENCHMARK_DIR%/Images");
    doc.AddFont(kMakerFont, "", fonts + "/fonts/Halvren.xml");
    const wxString family = LanguageFont(language);
    doc.AddFont(family, "", fonts + "/fonts/" + family + "-Regular.xml");
    doc.AddFont(family, "B", fonts + "/fonts/" + family + "-Bold.xml");
}

// Writes the fragment's markup at the document's position in the fragment's face.
void WriteFragment(PdfDoc& doc, const wxString& language, const wxString& fragment, size_t index)
{
    const wxString markup = ConvertFragment(fragment);
    doc.SetFont(GetFragmentFont(static_cast<int>(index), language), "", 10.0);
    if (!markup.empty())
        doc.WriteXml(markup);
}

// Where the content of a page that content runs on to begins: below the page's header band
// and the breaks after it.
double ContinuedPageTop(const wxString& language, const wxString& header, size_t headerIndex, int breaks)
{
    PdfDoc trial(language, 1, "pt", 1);
    trial.AddPage();
    AddReportFonts(trial, language);
    WriteFragment(trial, language, header, headerIndex);
    for (int b = 0; b < breaks; ++b)
        trial.Ln();
    return trial.GetY();
}

// Whether the fragment, written at the document's position on a page that holds content of its
// own above it, ends on that page; also true when it would not fit on a page of its own (below
// the page's header band) either, where moving it gains nothing.
bool EndsOnItsPage(const PdfDoc& doc, const wxString& language, const wxString& fragment, size_t index,
                   double continuedTop)
{
    if (ConvertFragment(fragment).empty())
        return true;
    auto pagesFrom = [&](double y, bool ownPage) {
        PdfDoc trial(language, 1, "pt", 1);
        trial.AddPage();
        AddReportFonts(trial, language);
        trial.SetY(y);
        if (ownPage)
            trial.SetPageTop(y);
        WriteFragment(trial, language, fragment, index);
        return trial.PageNo();
    };
    return pagesFrom(doc.GetY(), false) == 1 || pagesFrom(continuedTop, true) > 1;
}

}  // namespace

double GetWidestWord(Builder page, const wxString& language, const wxArrayString& texts, bool bold, double size)
{
    const wxString family = PageFont(page, language);
    const wxString fonts = ExpandEnvVars("%BENCHMARK_DIR%/Images/fonts/");
    // The maker's definition brings its bold face along with the regular one.
    const bool maker = family == kMakerFont;
    const wxString file = maker ? wxString("Halvren.xml") : family + (bold ? "-Bold.xml" : "-Regular.xml");
    const wxString style = bold ? "B" : "";
    PdfFontSet faces;
    if (!faces.AddFont(family, maker ? wxString() : style, fonts + file))
        return 0.0;
    const std::string key = PdfFontSet::Key(family, style);
    double widest = 0.0;
    for (const wxString& text : texts) {
        // Lines break at blanks and at soft hyphens, where a hyphen is drawn.
        wxString spaced = text;
        spaced.Replace(wxString(wxUniChar(0xAD)), "-\n");
        spaced.Replace(" ", "\n");
        for (const wxString& word : wxSplit(spaced, '\n', '\0'))
            widest = std::max(widest, faces.TextWidth(key, size, word.utf8_string()));
    }
    return widest;
}

wxString GetFragmentFont(int fragment, const wxString& language)
{
    if (fragment < 0 || fragment >= static_cast<int>(kFragments.size()))
        return LanguageFont(language);
    const Fragment& f = kFragments[fragment];
    return f.makerAlways || (f.makerInEnglish && language == "english") ? wxString(kMakerFont)
                                                                        : LanguageFont(language);
}

wxString ConvertFragment(const wxString& fragment)
{
    wxString text = fragment;
    text.Replace("&reg;", "");
    text.Replace("&nbsp;", " ");
    Xml2Document document;
    document.LoadFromString(text, true);
    if (!document.IsOk())
        return wxString();
    const Xml2Node html = document.GetNode("/html");
    Xml2Node head = document.GetNode("/html/head");
    if (html.IsOk() && head.IsOk())
        html.RemoveChild(head);
    wxString markup = document.ToString(false);
    // A parse from memory records UTF-8 as the document's encoding, which the declaration then
    // names: it goes whatever it says.
    if (markup.StartsWith("<?xml ") && markup.Find("?>") != wxNOT_FOUND)
        markup = "<?xml version=\"1.0\"?>" + markup.Mid(static_cast<size_t>(markup.Find("?>")) + 2);
    for (const char* strip : {"<?xml version=\"1.0\"?>", "</xml>", "<html>", "</html>", "<body>", "</body>",
                              " cellspacing=\"0\""})
        markup.Replace(strip, "");
    return markup;
}

void WriteReportPages(PdfDoc& doc, int projectId, const wxString& language)
{
    doc.AddPage();
    AddReportFonts(doc, language);

    // Every fragment exists (with the chart files it names) before the first is written.
    std::array<wxString, kFragments.size()> texts;
    for (size_t i = 0; i < kFragments.size(); ++i)
        texts[i] = kFragments[i].build(projectId, 1.0, 1);
    auto write = [&doc, &texts, &language](size_t i) { WriteFragment(doc, language, texts[i], i); };
    // The footer band that closes the page the fragment stands on.
    auto pageFooter = [](size_t i) {
        while (i + 1 < kFragments.size() && kFragments[i].build != Footer)
            ++i;
        return i;
    };
    size_t pageHeader = 0;
    // The page holds nothing of its own yet: only its header band and the breaks below it.
    bool fresh = true;
    for (size_t i = 0; i < kFragments.size(); ++i) {
        if (texts[i].empty())
            continue;
        const size_t footer = pageFooter(i);
        if (kFragments[i].build == Header) {
            pageHeader = i;
            // A page start whose sections all have nothing to show would be a page of bands
            // alone: it is left out with its bands.
            const bool shown = std::any_of(texts.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                           texts.begin() + static_cast<std::ptrdiff_t>(footer),
                                           [](const wxString& text) { return !text.empty(); });
            if (kFragments[i].before == kNewPage && !shown) {
                i = footer;
                continue;
            }
        }
        if (kFragments[i].before == kNewPage)
            doc.AddPage();
        for (int b = 0; b < kFragments[i].before; ++b)
            doc.Ln();
        if (kFragments[i].build == Header) {
            write(i);
            fresh = true;
            continue;
        }
        if (kFragments[i].build == Footer) {
            // The band closes the page the content ended on, in the room above the page number
            // as the running footer band does: alone it would make a page of its own.
            doc.SetAutoPageBreak(false, doc.GetBreakMargin());
            write(i);
            doc.SetAutoPageBreak(true, doc.GetBreakMargin());
            continue;
        }
        // The first section below a page's header band begins the page's own content: no page
        // break gains room over the band and the breaks below it, so none leaves the page with
        // the band alone.
        if (fresh)
            doc.SetPageTop(doc.GetY());
        // Every page that a section runs on to closes with the footer band and opens with the
        // page's header band (a table repeats its column headings below it), so no page goes
        // without them.
        doc.SetRunningBands(
            [&write, pageHeader, &doc] {
                write(pageHeader);
                doc.Ln();
            },
            [&write, footer] { write(footer); });
        // A fragment that a page can hold but this one, below content of its own, cannot is
        // moved whole to the next.
        const int breaks = std::max(kFragments[i].before, 1);
        if (!fresh
            && !EndsOnItsPage(doc, language, texts[i], i, ContinuedPageTop(language, texts[pageHeader], pageHeader, breaks))) {
            doc.AddPage();
            for (int b = 1; b < breaks; ++b)
                doc.Ln();
            doc.SetPageTop(doc.GetY());
        }
        write(i);
        fresh = false;
        doc.SetRunningBands({}, {});
    }
}

bool SavePDF(int projectId, const wxFileName& pdfFile, const wxFileName& xmlFile, wxString language,
             wxString* cause)
{
    const char* where = "Results::SavePDF";
    wxLogStatus("%s: Saving PDF file %s", where, pdfFile.GetFullPath());
    using Key = DatabaseKeys::Product;
    const wxString company = Benchmark::GetValue(Key::Company);
    const wxString name = Benchmark::GetValue(Key::BenchmarkName);
    const wxString version = Benchmark::GetValue(Key::Version);
    // Only a program with a display shows the busy cursor.
    std::unique_ptr<wxBusyCursor> busy;
    const wxAppConsole* app = wxAppConsole::GetInstance();
    if (app && app->IsGUI())
        busy = std::make_unique<wxBusyCursor>();

    PdfDoc doc(language, 1, "pt", 1);
    const wxString product = wxString::Format("%s %s %s", company, name, version);
    doc.SetProtection(0x814, "", RandomHexString(32), 2, 128);
    doc.SetTitle(product + " - " + Project::GetName(projectId) + " Results");
    doc.SetAuthor(product);
    doc.SetCreator(product);
    WriteReportPages(doc, projectId, language);

    bool written = false;
    if (!doc.AttachFile(xmlFile.GetFullPath(), "results.xml", "")) {
        wxLogError("%s: Failed to attach XML file to PDF", where);
        if (cause)
            *cause = "Failed to attach XML file to PDF";
    } else if (!doc.SaveAsFile(pdfFile.GetFullPath())) {
        wxLogError("%s: Failed to save PDF file", where);
        if (cause)
            *cause = doc.GetSaveError();
    } else {
        written = true;
    }
    RemovePageFiles();
    return written;
}

}  // namespace Results
