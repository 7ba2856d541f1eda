#include "results/ReportPages.h"

#include "common/Xml2Document.h"
#include "database/Project.h"
#include "database/Scenario.h"
#include "database/Scores.h"
#include "results/ReportFrame.h"
#include "results/ScenarioColour.h"

#include <vector>

namespace Results {

namespace {

const char kFirstRow[] = "#EFEFEF";
const char kSecondRow[] = "#F5F7F8";

struct Column {
    int32_t id;
    wxString name;
    wxString colour;
};

// The calibration system's energy per standard scenario; empty for any other.
wxString CalibrationEnergy(const wxString& name)
{
    if (name == "Productivity")
        return "5.36 Wh";
    if (name == "Creativity")
        return "7.71 Wh";
    if (name == "Responsiveness")
        return "5.61 Wh";
    return wxString();
}

wxString Energy(double value)
{
    return wxString::FromCDouble(value, 2) + " Wh";
}

}  // namespace

wxString BuildEnergyConsumptionPage(int projectId, double scale, int /*flag*/)
{
    const double width = GetPageWidth(scale);
    const wxArrayString list = Project::GetScenarioList(projectId);
    if (!Project::IsEnergyTest(projectId))
        return wxString();
    bool shown = static_cast<int64_t>(Scores::GetOverallEnergy(projectId)) > 0;
    for (size_t i = 0; !shown && i < list.size(); ++i)
        shown = Scores::GetScenarioEnergy(projectId, Scenario::GetIdByAbbr(list[i])) >= 1.0;
    if (!shown)
        return wxString();

    std::vector<Column> columns;
    for (const wxString& abbreviation : list) {
        const int32_t id = Scenario::GetIdByAbbr(abbreviation);
        columns.push_back({id, Scenario::GetName(id, 0), GetScenarioColour(id)});
    }
    const size_t n = columns.size();
    const int32_t iterations = Project::GetIterations(projectId);
    wxString colour = kFirstRow;
    auto next = [&colour] { colour = colour == kFirstRow ? kSecondRow : kFirstRow; };

    Xml2Document document;
    const Xml2Node body = NewPageBody(document);
    body.AddChild("h2", MarkupText(TranslateLabel("Energy Consumption")));
    body.AddChild("br");
    const Xml2Node table = AddPageTable(body, "1", "5", "left", "#ecf0f1", width);
    const Xml2Node colgroup = table.AddChild("colgroup");
    colgroup.AddChild("col").AddAttribute("width", FormatWidth(0.18 * width));
    for (size_t i = 0; i < n; ++i)
        colgroup.AddChild("col").AddAttribute("width", FormatWidth(0.6 / n * width));
    colgroup.AddChild("col").AddAttribute("width", FormatWidth(0.22 * width));
    const Xml2Node tbody = table.AddChild("tbody");

    Xml2Node heading = tbody.AddChild("tr");
    heading.AddChild("td").AddAttribute("bgcolor", colour);
    for (const Column& c : columns)
        heading.AddChild("td")
            .AddAttribute("align", "center")
            .AddAttribute("bgcolor", colour)
            .AddChild("font")
            .AddAttribute("size", "12")
            .AddAttribute("color", c.colour)
            .AddChild("b", MarkupText(TranslateLabel(c.name)));
    heading.AddChild("td")
        .AddAttribute("align", "center")
        .AddAttribute("valign", "center")
        .AddAttribute("bgcolor", colour)
        .AddChild("font")
        .AddAttribute("size", "12")
        .AddAttribute("color", "#0070c0")
        .AddChild("b", MarkupText(" " + TranslateLabel("Overall Energy Consumption")));

    Xml2Node bars = tbody.AddChild("tr");
    bars.AddChild("td").AddAttribute("align", "center").AddAttribute("bgcolor", colour);
    for (const Column& c : columns)
        bars.AddChild("td").AddAttribute("align", "center").AddAttribute("bgcolor", c.colour);
    bars.AddChild("td").AddAttribute("align", "center").AddAttribute("bgcolor", "#0070c0");
    next();

    Xml2Node scenarios = tbody.AddChild("tr");
    scenarios.AddChild("td")
        .AddAttribute("align", "left")
        .AddAttribute("bgcolor", colour)
        .AddChild("b", MarkupText(TranslateLabel("Scenario Energy Consumption")));
    for (const Column& c : columns)
        scenarios.AddChild("td")
            .AddAttribute("align", "center")
            .AddAttribute("valign", "center")
            .AddAttribute("bgcolor", colour)
            .AddChild("font")
            .AddAttribute("color", "#0070c0")
            .AddChild("b", Energy(Scores::GetScenarioEnergy(projectId, c.id)));
    const double overall = Scores::GetOverallEnergy(projectId);
    const int32_t span = iterations <= 3 ? iterations + 1 : 4;
    scenarios.AddChild("td")
        .AddAttribute("align", "center")
        .AddAttribute("valign", "center")
        .AddAttribute("bgcolor", colour)
        .AddAttribute("rowspan", wxString::Format("%d", span))
        .AddChild("font")
        .AddAttribute("color", "#0070c0")
        .AddAttribute("size", "18")
        .AddChild("b", overall >= 0.0 ? Energy(overall) : wxString("N/A"));
    next();

    for (int32_t k = 1; k <= iterations; ++k) {
        Xml2Node row = tbody.AddChild("tr");
        row.AddChild("td", wxString::Format("&nbsp;&nbsp;Iteration&nbsp;%d", k))
            .AddAttribute("align", "left")
            .AddAttribute("bgcolor", colour);
        for (const Column& c : columns)
            row.AddChild("td", Energy(Scores::GetIterationEnergy(projectId, c.id, k)))
                .AddAttribute("align", "center")
                .AddAttribute("valign", "center")
                .AddAttribute("bgcolor", colour);
        if (k >= 4)
            row.AddChild("td").AddAttribute("bgcolor", colour);
        next();
    }

    tbody.AddChild("tr")
        .AddChild("td", "&nbsp;")
        .AddAttribute("colspan", wxString::Format("%d", static_cast<int>(n) + 2))
        .AddAttribute("bgcolor", colour);
    next();

    Xml2Node calibration = tbody.AddChild("tr");
    calibration.AddChild("td")
        .AddAttribute("align", "left")
        .AddAttribute("bgcolor", colour)
        .AddChild("font")
        .AddAttribute("color", "#c00000")
        .AddChild("b", MarkupText(TranslateLabel("Calibration")));
    for (const Column& c : columns) {
        const Xml2Node font = calibration.AddChild("td")
                                  .AddAttribute("align", "center")
                                  .AddAttribute("valign", "center")
                                  .AddAttribute("bgcolor", colour)
                                  .AddChild("font")
                                  .AddAttribute("color", "#c00000");
        const wxString reference = CalibrationEnergy(c.name);
        if (!reference.empty())
            font.AddChild("b", reference);
    }
    calibration.AddChild("td")
        .AddAttribute("align", "center")
        .AddAttribute("valign", "center")
        .AddAttribute("bgcolor", colour)
        .AddChild("font")
        .AddAttribute("color", "#c00000")
        .AddChild("b", "18.68 Wh");
    return document.ToString(false);
}

}  // namespace Results
