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

struct Column {
    int32_t id;
    wxString name;
    wxString colour;
};

wxString ScoreText(double score, int32_t errorNumber, const char* format)
{
    const int32_t value = RoundScore(score);
    return value > 0 && errorNumber == 0 ? wxString::Format(format, value) : wxString("--");
}

// One cell per scenario, with an empty gap cell between neighbours.
template <typename Fill>
void ScenarioCells(Xml2Node row, const std::vector<Column>& columns, Fill fill)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        fill(row.AddChild("td"), columns[i]);
        if (i + 1 < columns.size())
            row.AddChild("td");
    }
}

}  // namespace

wxString BuildScenarioPerformancePage(int projectId, double scale, int /*flag*/)
{
    if (!HasScenarioPerformance(projectId))
        return wxString();
    const wxArrayString list = Project::GetScenarioList(projectId);

    const int32_t errorNumber = Project::GetErrorNumber(projectId);
    const double width = GetPageWidth(scale);
    std::vector<Column> columns;
    for (const wxString& abbreviation : list) {
        const int32_t id = Scenario::GetIdByAbbr(abbreviation);
        columns.push_back({id, Scenario::GetName(id, 0), GetScenarioColour(id)});
    }

    Xml2Document document;
    const Xml2Node body = NewPageBody(document);
    body.AddChild("br");
    const Xml2Node table = AddPageTable(body, "0", "1", "left", wxString(), width);
    AddColumns(table, width, {0.19, 0.23, 0.03, 0.23, 0.03, 0.23});
    const Xml2Node tbody = table.AddChild("tbody");

    AddColouredRow(tbody, "6", "#ffffff", 10);
    Xml2Node title = tbody.AddChild("tr");
    title.AddChild("td")
        .AddAttribute("align", "left")
        .AddAttribute("valign", "center")
        .AddAttribute("colspan", "6")
        .AddChild("font", MarkupText(TranslateLabel("Scenario Performance")))
        .AddAttribute("size", "16")
        .AddAttribute("color", "#58595b");
    title.AddChild("td");
    AddColouredRow(tbody, "6", "#ffffff", 20);

    Xml2Node names = tbody.AddChild("tr");
    names.AddChild("td");
    ScenarioCells(names, columns, [](Xml2Node cell, const Column& c) {
        cell.AddAttribute("align", "left")
            .AddAttribute("valign", "center")
            .AddChild("font")
            .AddAttribute("size", "11")
            .AddAttribute("color", c.colour)
            .AddChild("b", MarkupText(TranslateLabel(c.name)));
    });
    Xml2Node bars = tbody.AddChild("tr");
    bars.AddChild("td");
    ScenarioCells(bars, columns, [](Xml2Node cell, const Column& c) {
        cell.AddAttribute("align", "center").AddAttribute("bgcolor", c.colour);
    });
    AddColouredRow(tbody, "6", "#ffffff", 12);

    Xml2Node overall = tbody.AddChild("tr");
    overall.AddChild("td")
        .AddAttribute("align", "left")
        .AddAttribute("valign", "center")
        .AddChild("font")
        .AddAttribute("size", "16")
        .AddAttribute("color", "#58595b")
        .AddChild("b", "Overall");
    ScenarioCells(overall, columns, [&](Xml2Node cell, const Column& c) {
        cell.AddAttribute("align", "left")
            .AddAttribute("valign", "center")
            .AddChild("font")
            .AddAttribute("size", "20")
            .AddAttribute("color", "#58595b")
            .AddChild("b", ScoreText(Scores::GetScenarioPerformance(projectId, c.id), errorNumber, "  %d"));
    });
    AddColouredRow(tbody, "6", "#ffffff", 12);

    // The iterations the scores average over: all but the last of several, or the only one.
    const int32_t iterations = Project::GetIterations(projectId);
    const int32_t counted = iterations > 1 ? iterations - 1 : iterations;
    for (int32_t k = 1; k <= counted; ++k) {
        Xml2Node row = tbody.AddChild("tr");
        row.AddChild("td")
            .AddAttribute("align", "left")
            .AddAttribute("valign", "center")
            .AddChild("font")
            .AddAttribute("size", "11")
            .AddChild("b", wxString::Format("Iteration %d", k));
        ScenarioCells(row, columns, [&](Xml2Node cell, const Column& c) {
            cell.AddAttribute("align", "left")
                .AddAttribute("valign", "center")
                .AddChild("font")
                .AddAttribute("size", "16")
                .AddAttribute("color", "#6d7a8a")
                .AddChild("b", ScoreText(Scores::GetSubscenarioIterationPerformance(projectId, c.id, k, 0),
                                         errorNumber, "    %d"));
        });
        AddColouredRow(tbody, "6", "#ffffff", 10);
    }
    return document.ToString(false);
}

}  // namespace Results
