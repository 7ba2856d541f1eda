/*
 * Builds the parts that every report page shares: the header and footer bands, spacer rows, the
 * table width, the picture folder and escaped outside text. Each band builder starts a fresh
 * Xml2Document with a root html that holds a body. It adds one light-blue table, sized by
 * GetPageWidth and written through FormatWidth, and answers the document as text. GetPageWidth
 * builds a new PdfDoc on every call, so the header and the footer each measure the page
 * separately.
 */
#include "results/ReportFrame.h"

#include "common/SystemUtils.h"
#include "common/Xml2Document.h"
#include "database/Language.h"
#include "results/PdfDoc.h"

#include <wx/filefn.h>

namespace {

// A new fragment document: root "html" holding "body"; returns the body.
Xml2Node NewFragment(Xml2Document& document)
{
    Xml2Node html(document, "html");
    document.SetRootNode(html);
    return html.AddChild("body");
}

// A full-width light-blue band table with its column group, added to the body.
Xml2Node AddBand(const Xml2Node& body, const wxString& cellspacing, const wxString& cellpadding, double width)
{
    return body.AddChild("table")
        .AddAttribute("border", "0")
        .AddAttribute("align", "center")
        .AddAttribute("bgcolor", "#e5f4ff")
        .AddAttribute("cellspacing", cellspacing)
        .AddAttribute("cellpadding", cellpadding)
        .AddAttribute("width", Results::FormatWidth(width));
}

}  // namespace

namespace Results {

double GetPageWidth(double widthScale)
{
    // The PdfDoc in the current language is built only to read its content width. With a content
    // width of 500 and a scale of 0.9, the pages get 450.
    const PdfDoc measure(Language::GetLanguage(), 1, "pt", 1);
    return measure.GetContentWidth() * widthScale;
}

wxString FormatWidth(double width)
{
    // The cast cuts toward zero, so 359.9 prints as "359" and -0.5 as "0".
    return wxString::Format("%d", static_cast<int>(width));
}

wxString GetReportImageFolder()
{
    const wxString language = Language::GetLanguage();
    // An empty name gives the Images folder itself, as the pages always had it.
    if (language.empty())
        return ExpandEnvVars("%BENCHMARK_DIR%/Images/");
    return Language::ImageFolder(language);
}

wxString MarkupText(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    // Each character is checked on its own, so "a<b" becomes "a&lt;b". Tab, newline and carriage
    // return are kept, while other characters below U+0020, and U+FFFE and U+FFFF, are skipped.
    for (const wxUniChar c : text) {
        const wxUint32 v = c.GetValue();
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if ((v < 0x20 && v != '\t' && v != '\n' && v != '\r') || v == 0xFFFE || v == 0xFFFF)
            continue;
        else
            out += c;
    }
    return out;
}

wxString BuildPageHeader(int projectId, double widthScale, bool forPdf)
{
    const double width = GetPageWidth(widthScale);
    const wxString folder = GetReportImageFolder();
    Xml2Document document;
    const Xml2Node body = NewFragment(document);
    // A spacing and padding of 5 leave room around the logos; the footer passes 0 and 1 for a thin
    // strip.
    const Xml2Node table = AddBand(body, "5", "5", width);
    const Xml2Node colgroup = table.AddChild("colgroup");
    // The logo columns split the band 60 to 40, so a width of 450 gives cols "270" and "180".
    colgroup.AddChild("col").AddAttribute("width", FormatWidth(width * 0.6));
    colgroup.AddChild("col").AddAttribute("width", FormatWidth(width * 0.4));
    const Xml2Node row = table.AddChild("tbody").AddChild("tr");
    row.AddChild("td")
        .AddAttribute("valign", "center")
        .AddAttribute("align", "left")
        .AddChild("img")
        .AddAttribute("src", folder + "/halvren_new.png")
        .AddAttribute("height", "27")
        .AddAttribute("width", "119");
    row.AddChild("td")
        .AddAttribute("valign", "center")
        .AddAttribute("align", "right")
        .AddChild("img")
        .AddAttribute("src", folder + "/Sorvane25.png")
        .AddAttribute("height", "15");
    return document.ToString(false);
}

wxString BuildPageFooter(int projectId, double widthScale, bool forPdf)
{
    const double width = GetPageWidth(widthScale);
    Xml2Document document;
    const Xml2Node body = NewFragment(document);
    const Xml2Node table = AddBand(body, "0", "1", width);
    // The footer has one full-width column and one empty left-aligned cell, so the band shows as
    // an empty strip.
    table.AddChild("colgroup").AddChild("col").AddAttribute("width", FormatWidth(width));
    table.AddChild("tbody").AddChild("tr").AddChild("td").AddAttribute("valign", "center").AddAttribute("align", "left");
    return document.ToString(false);
}

void AddColouredRow(Xml2Node parent, const wxString& colspan, const wxString& bgcolor, int count)
{
    for (int i = 0; i < count; ++i)
        parent.AddChild("tr").AddChild("td").AddAttribute("bgcolor", bgcolor).AddAttribute("colspan", colspan);
}

}  // namespace Results
