#include "results/ReportPages.h"

#include "common/Xml2Document.h"
#include "database/Project.h"
#include "database/Scenario.h"
#include "database/Scores.h"
#include "results/ReportFrame.h"

namespace Results {

namespace {

Xml2Node HeadingCell(Xml2Node row, const wxString& text, bool wide)
{
    Xml2Node cell = row.AddChild("td").AddAttribute("align", "left");
    if (wide)
        cell.AddAttribute("colspan", "2");
    cell.AddAttribute("valign", "center");
    cell.AddChild("font").AddAttribute("size", "13").AddAttribute("color", "#61b9f8").AddChild("b",
                                                                                             MarkupText(text));
    return cell;
}

}  // namespace

wxString BuildSummaryPage(int projectId, double scale, int /*flag*/)
{
    const int32_t errorNumber = Project::GetErrorNumber(projectId);
    const double width = GetPageWidth(scale);
    if (RoundScore(Scores::GetOverallPerformance(projectId)) <= 0 && !HasScenarioPerformance(projectId))
        return wxString();

    Xml2Document document;
    const Xml2Node body = NewPageBody(document);
    body.AddChild("br");
    const Xml2Node table = AddPageTable(body, "0", "1", "left", wxString(), width);
    // The first four widths as the page always had them. The index under the third heading
    // mirrors the second heading's gap and column, so that each heading has the same room
    // ("Performance Index" broke inside its first word in the rest of the width); the shares
    // then add up to more than the table, and the writer scales every column into it.
    AddColumns(table, width, {0.01, 0.38, 0.06, 0.395, 0.06, 0.395});
    const Xml2Node tbody = table.AddChild("tbody");

    AddColouredRow(tbody, "4", "#ffffff", 16);
    Xml2Node title = tbody.AddChild("tr");
    title.AddChild("td")
        .AddAttribute("align", "left")
        .AddAttribute("valign", "center")
        .AddAttribute("colspan", "4")
        .AddChild("font", MarkupText(TranslateLabel("Summary")))
        .AddAttribute("size", "20")
        .AddAttribute("color", "#58595b");
    title.AddChild("td");
    AddColouredRow(tbody, "4", "#ffffff", 12);

    Xml2Node headings = tbody.AddChild("tr");
    HeadingCell(headings, TranslateLabel("Battery Life"), true);
    headings.AddChild("td");
    HeadingCell(headings, TranslateLabel("DC Performance"), false);
    headings.AddChild("td");
    HeadingCell(headings, TranslateLabel("Performance Index"), false);
    AddColouredRow(tbody, "4", "#ffffff", 2);

    Xml2Node bars = tbody.AddChild("tr");
    bars.AddChild("td").AddAttribute("align", "center").AddAttribute("bgcolor", "#61b9f8").AddAttribute("colspan", "2");
    bars.AddChild("td");
    bars.AddChild("td").AddAttribute("align", "center").AddAttribute("bgcolor", "#61b9f8");
    bars.AddChild("td");
    bars.AddChild("td").AddAttribute("align", "center").AddAttribute("bgcolor", "#61b9f8");
    AddColouredRow(tbody, "4", "#ffffff", 8);

    wxString batteryLife = "N/A";
    if (Scores::GetOverallBatteryLife(projectId) > 0.0 && Project::IsBatteryTest(projectId) && errorNumber == 0)
        batteryLife = Scores::GetBatteryLifeText(projectId).Upper();
    const int32_t performance = RoundScore(Scores::GetOverallPerformance(projectId));
    const wxString performanceText =
        performance > 0 && errorNumber == 0 ? wxString::Format("%d", performance) : wxString("N/A");

    Xml2Node values = tbody.AddChild("tr");
    values.AddChild("td")
        .AddAttribute("align", "left")
        .AddAttribute("valign", "center")
        .AddAttribute("colspan", "2")
        .AddChild("font")
        .AddAttribute("size", "20")
        .AddAttribute("color", "#6d7a8a")
        .AddChild("b", batteryLife);
    values.AddChild("td");
    values.AddChild("td")
        .AddAttribute("text-align", "center")
        .AddAttribute("valign", "center")
        .AddChild("font")
        .AddAttribute("size", "20")
        .AddAttribute("color", "#6d7a8a")
        .AddChild("b", performanceText);
    // The third heading gets its value too: the index the index page shows.
    values.AddChild("td");
    values.AddChild("td")
        .AddAttribute("align", "left")
        .AddAttribute("valign", "center")
        .AddChild("font")
        .AddAttribute("size", "20")
        .AddAttribute("color", "#6d7a8a")
        .AddChild("b", GetIndexText(projectId, errorNumber));
    return document.ToString(false);
}

}  // namespace Results
