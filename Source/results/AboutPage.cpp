/*
 * Builds the report's About page as markup: two grey panels, each a bold title over paragraphs,
 * with every text looked up by key through KeyText. The project id and flag are ignored, so the
 * page is the same for every project.
 */
#include "results/ReportPages.h"

#include "common/Xml2Document.h"
#include "database/Language.h"
#include "results/ReportFrame.h"

namespace Results {

namespace {

// The long texts are stored under short keys in the "original" column.
wxString KeyText(const wxString& key)
{
    return MarkupText(Language::Translate(key, "original", Language::GetLanguage(), true));
}

// A left-aligned table on the grey background at the page width; callers add rows to the tbody it
// returns.
Xml2Node Panel(Xml2Node body, double width)
{
    return AddPageTable(body, "5", "5", "left", "#ecf0f1", width).AddChild("tbody");
}

void Title(Xml2Node tbody, const wxString& key)
{
    tbody.AddChild("tr").AddChild("td").AddAttribute("align", "left").AddChild("b", KeyText(key));
}

// The two branches differ only in the order the attributes are written.
void Paragraph(Xml2Node tbody, const wxString& key, bool alignFirst)
{
    Xml2Node cell = tbody.AddChild("tr").AddChild("td");
    if (alignFirst)
        cell.AddAttribute("align", "left").AddAttribute("valign", "left");
    else
        cell.AddAttribute("valign", "left").AddAttribute("align", "left");
    cell.AddChild("font", KeyText(key)).AddAttribute("size", "9");
}

}  // namespace

wxString BuildAboutPage(int /*projectId*/, double scale, int /*flag*/)
{
    const double width = GetPageWidth(scale);
    Xml2Document document;
    const Xml2Node body = NewPageBody(document);
    body.AddChild("br");
    const Xml2Node maker = Panel(body, width);
    Title(maker, "HALVREN_MISSION");
    Paragraph(maker, "HALVREN_CHARTER", false);
    // Three line breaks separate the two panels.
    for (int i = 0; i < 3; ++i)
        body.AddChild("br");
    const Xml2Node calibration = Panel(body, width);
    Title(calibration, "ABOUT_CAL_TITLE");
    Paragraph(calibration, "ABOUT_CAL1", false);
    Paragraph(calibration, "ABOUT_CAL2", true);
    // Serialises the whole document, from the body NewPageBody created.
    return document.ToString(false);
}

}  // namespace Results
