#include "results/ReportAssembly.h"

#include "common/SystemUtils.h"
#include "common/Xml2Document.h"
#include "database/Benchmark.h"
#include "database/DatabaseKeys.h"
#include "database/Project.h"
#include "results/PdfDoc.h"
#include "results/ReportFrame.h"
#include "results/ReportPages.h"

#include <wx/log.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <array>
#include <memory>

namespace Results {

namespace {

const char kMakerFont[] = "Halvren-Regular";

using Builder = wxString (*)(int projectId, double scale, int flag);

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

}  // namespace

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

bool SavePDF(int projectId, const wxFileName& pdfFile, const wxFileName& xmlFile, wxString language)
{
    const char* where = "Results::SavePDF";
    wxLogStatus("%s: Saving PDF file %s", where, pdfFile.GetFullPath());
    using Key = DatabaseKeys::Product;
    const wxString company = Benchmark::GetValue(Key::Company);
    const wxString name = Benchmark::GetValue(Key::BenchmarkName);
    const wxString version = Benchmark::GetValue(Key::Version);
    const wxString fonts = ExpandEnvVars("%BENCHMARK_DIR%/Images");
    // Only a program with a display shows the busy cursor.
    std::unique_ptr<wxBusyCursor> busy;
    const wxAppConsole* app = wxAppConsole::GetInstance();
    if (app && app->IsGUI())
        busy = std::make_unique<wxBusyCursor>();

    PdfDoc doc(language, 1, "pt", 1);
    doc.AddPage();
    doc.AddFont(kMakerFont, "", fonts + "/fonts/Halvren.xml");
    const wxString family = LanguageFont(language);
    const wxString file = family == "NotoSans" ? wxString("NotoSans") : family;
    doc.AddFont(family, "", fonts + "/fonts/" + file + "-Regular.xml");
    doc.AddFont(family, "B", fonts + "/fonts/" + file + "-Bold.xml");

    const wxString product = wxString::Format("%s %s %s", company, name, version);
    doc.SetProtection(0x814, "", RandomHexString(32), 2, 128);
    doc.SetTitle(product + " - " + Project::GetName(projectId) + " Results");
    doc.SetAuthor(product);
    doc.SetCreator(product);

    // Every fragment exists (with the chart files it names) before the first is written.
    std::array<wxString, kFragments.size()> texts;
    for (size_t i = 0; i < kFragments.size(); ++i)
        texts[i] = kFragments[i].build(projectId, 1.0, 1);
    for (size_t i = 0; i < kFragments.size(); ++i) {
        if (texts[i].empty())
            continue;
        if (kFragments[i].before == kNewPage)
            doc.AddPage();
        for (int b = 0; b < kFragments[i].before; ++b)
            doc.Ln();
        const wxString markup = ConvertFragment(texts[i]);
        doc.SetFont(GetFragmentFont(static_cast<int>(i), language), "", 10.0);
        if (!markup.empty())
            doc.WriteXml(markup);
    }

    bool written = false;
    if (!doc.AttachFile(xmlFile.GetFullPath(), "results.xml", ""))
        wxLogError("%s: Failed to attach XML file to PDF", where);
    else if (!doc.SaveAsFile(pdfFile.GetFullPath()))
        wxLogError("%s: Failed to save PDF file", where);
    else
        written = true;
    RemovePageFiles();
    return written;
}

}  // namespace Results
