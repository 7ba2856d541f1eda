/*
 * Builds report-like pages on a PdfDoc for the tests and the benchmark. Prepare registers the
 * fonts and opens the first page, and then WritePages fills that page and adds each later one.
 * Every page gets the shared header band, then a chart fragment or a results fragment, then the
 * shared footer band. Each fragment is built as an Xml2Document tree, serialized, and passed
 * through Convert before WriteXml. Prepare must run first, because WritePages selects fonts by the
 * names Prepare registers and adds no page for page 0.
 */
#include "ReportSample.h"

#include "common/Xml2Document.h"
#include "results/ReportFrame.h"
#include "support/TestSupport.h"

namespace reportsample {

// Each Replace removes every occurrence. Only the exact declaration without an encoding attribute
// is stripped. The leading blank in " cellspacing=\"0\"" removes the whole attribute and leaves
// cellspacing="5" (as in ChartFragment) untouched.
wxString Convert(const wxString& fragment)
{
    wxString text = fragment;
    text.Replace("&reg;", "");
    text.Replace("&nbsp;", " ");
    for (const char* strip : {"<?xml version=\"1.0\"?>", "</xml>", "<html>", "</html>", "<body>", "</body>",
                              " cellspacing=\"0\""})
        text.Replace(strip, "");
    return text;
}

// NotoSans is registered twice, with style "" and style "B", so the same family has a regular and
// a bold face.
void Prepare(PdfDoc& doc)
{
    const std::string fonts = testsupport::InstallDir() + "/Images/fonts";
    doc.AddFont("Halvren-Regular", "", fonts + "/Halvren.xml");
    doc.AddFont("NotoSans", "", fonts + "/NotoSans-Regular.xml");
    doc.AddFont("NotoSans", "B", fonts + "/NotoSans-Bold.xml");
    doc.AddPage();
}

namespace {

// A results page: a title, a coloured score table with a spanned, nested detail table.
wxString ResultsFragment(int page)
{
    // Every width in this fragment is derived from this one page width.
    const double w = Results::GetPageWidth(1.0);
    Xml2Document document;
    Xml2Node html(document, "html");
    document.SetRootNode(html);
    const Xml2Node body = html.AddChild("body");
    const Xml2Node table = body.AddChild("table")
                               .AddAttribute("border", "0")
                               .AddAttribute("cellspacing", "0")
                               .AddAttribute("cellpadding", "5")
                               .AddAttribute("align", "left")
                               .AddAttribute("bgcolor", "#ecf0f1")
                               .AddAttribute("width", Results::FormatWidth(w));
    const Xml2Node colgroup = table.AddChild("colgroup");
    // The shares add up to 1.00 (0.34 + 3 × 0.22), so the four columns fill the table width w.
    for (double share : {0.34, 0.22, 0.22, 0.22})
        colgroup.AddChild("col").AddAttribute("width", Results::FormatWidth(w * share));
    const Xml2Node tbody = table.AddChild("tbody");
    Results::AddColouredRow(tbody, "4", "#ffffff", 4);
    tbody.AddChild("tr")
        .AddChild("td")
        .AddAttribute("align", "left")
        .AddAttribute("colspan", "4")
        .AddChild("font")
        .AddAttribute("size", "16")
        .AddAttribute("color", "#58595b")
        .AddChild("b", wxString::Format("Scenario Performance %d", page));
    // names and colours are indexed together by s for the three score columns; the empty first
    // cell sits above the iteration label column.
    const char* names[] = {"Productivity", "Creativity", "Responsiveness"};
    const char* colours[] = {"#f5a623", "#737cb3", "#4ad09a"};
    Xml2Node heading = tbody.AddChild("tr");
    heading.AddChild("td");
    for (int s = 0; s < 3; ++s)
        heading.AddChild("td")
            .AddAttribute("align", "center")
            .AddChild("font")
            .AddAttribute("size", "11")
            .AddAttribute("color", colours[s])
            .AddChild("b", names[s]);
    // Twelve data rows. A score is 900 + 7·i + 31·s, so i = 1, s = 2 gives 969. Odd rows get
    // #EFEFEF and even rows #F5F7F8.
    for (int i = 1; i <= 12; ++i) {
        Xml2Node row = tbody.AddChild("tr");
        // The &nbsp; entities in the label become plain blanks when Convert runs over the
        // serialized fragment.
        row.AddChild("td", wxString::Format("&nbsp;&nbsp;Iteration&nbsp;%d", i)).AddAttribute("bgcolor", i % 2 ? "#EFEFEF" : "#F5F7F8");
        for (int s = 0; s < 3; ++s)
            row.AddChild("td", wxString::Format("%d", 900 + 7 * i + 31 * s))
                .AddAttribute("align", "center")
                .AddAttribute("valign", "center")
                .AddAttribute("bgcolor", i % 2 ? "#EFEFEF" : "#F5F7F8");
    }
    // A detail row: a nested table in a cell spanning the score columns.
    Xml2Node detail = tbody.AddChild("tr");
    // The text with an ampersand, quotes and angle brackets goes through Results::MarkupText
    // before it becomes the cell's content.
    detail.AddChild("td").AddChild("b", Results::MarkupText("R&D notebook \"Lab 3\" <prototype>"));
    // The nested table sits in a cell spanning the three score columns, and its width w × 0.66
    // equals their three 0.22 shares.
    Xml2Node nested = detail.AddChild("td").AddAttribute("colspan", "3").AddChild("table")
                          .AddAttribute("border", "0")
                          .AddAttribute("cellspacing", "0")
                          .AddAttribute("cellpadding", "1")
                          .AddAttribute("width", Results::FormatWidth(w * 0.66));
    const Xml2Node nestedBody = nested.AddChild("tbody");
    // Each line becomes one nested row: a bold "Value" label cell and a cell with the line's text.
    for (const char* line : {"CPU: 8 cores at 2.8 GHz, turbo boost available on every core of the package",
                             "Memory: 16 GB LPDDR5", "Battery: 57 Wh design capacity, 52 Wh full charge capacity"}) {
        Xml2Node r = nestedBody.AddChild("tr");
        r.AddChild("td").AddAttribute("bgcolor", "#ffffff").AddChild("font").AddAttribute("size", "9").AddChild("b", "Value");
        r.AddChild("td", Results::MarkupText(line)).AddAttribute("bgcolor", "#ffffff");
    }
    return document.ToString(false);
}

// A chart page: the chart picture at the report's size.
wxString ChartFragment(const wxString& chart)
{
    const double w = Results::GetPageWidth(1.0);
    Xml2Document document;
    Xml2Node html(document, "html");
    document.SetRootNode(html);
    const Xml2Node tbody = html.AddChild("table")
                               .AddAttribute("border", "0")
                               .AddAttribute("cellspacing", "5")
                               .AddAttribute("cellpadding", "5")
                               .AddAttribute("align", "center")
                               .AddAttribute("width", Results::FormatWidth(w))
                               .AddChild("tbody");
    Results::AddColouredRow(tbody, "1", "#ffffff", 5);
    tbody.AddChild("tr").AddChild("td").AddAttribute("align", "left").AddChild("font").AddAttribute("size", "20")
        .AddAttribute("color", "#58595b").AddChild("b", "Battery Level");
    // The chart string is used as the image source at a fixed 528 × 396 size.
    tbody.AddChild("tr").AddChild("td").AddAttribute("align", "center").AddAttribute("valign", "center")
        .AddChild("img").AddAttribute("src", chart).AddAttribute("width", "528").AddAttribute("height", "396")
        .AddAttribute("align", "center");
    return document.ToString(false);
}

}  // namespace

void WritePages(PdfDoc& doc, int pages, const std::vector<wxString>& charts)
{
    // The header and footer are built and converted once, then reused on every page.
    const wxString header = Convert(Results::BuildPageHeader(1, 1.0, true));
    const wxString footer = Convert(Results::BuildPageFooter(1, 1.0, true));
    // Page 0 writes onto the page Prepare opened; each later page opens its own.
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            doc.AddPage();
        // The header band uses Halvren-Regular and the page body NotoSans.
        doc.SetFont("Halvren-Regular", "", 10);
        doc.WriteXml(header);
        doc.Ln();
        doc.Ln();
        doc.SetFont("NotoSans", "", 10);
        // Charts are consumed by page index. With pages = 5 and two charts, pages 0–1 show charts
        // and pages 2–4 show results titled 3, 4 and 5. The cast keeps the comparison unsigned.
        if (static_cast<size_t>(page) < charts.size())
            doc.WriteXml(Convert(ChartFragment(charts[page])));
        else
            doc.WriteXml(Convert(ResultsFragment(page + 1)));
        doc.WriteXml(footer);
    }
}

}  // namespace reportsample
