/*
 * Builds two report pages as XML text from the project's scenario scores. The detailed page shows
 * the overall score and one row per counted iteration for every scenario; the compact page shows
 * overall scores only and leaves out the "RE" column. Both read the scenario list once into Column
 * records and lay every row out through ScenarioCells, so scenario and gap cells line up with the
 * table's column shares. Any score that rounds to zero or below, or that comes from a project with
 * an error number, shows as "--". Either page is empty text when the project has no scenario
 * performance.
 */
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

// One scenario as the pages show it, in the order of the project's scenario list; colour is empty
// for a scenario that GetScenarioColour does not know.
struct Column {
    int32_t id;
    wxString abbreviation;
    wxString name;
    wxString colour;
};

std::vector<Column> ScenarioColumns(int projectId)
{
    std::vector<Column> columns;
    for (const wxString& abbreviation : Project::GetScenarioList(projectId)) {
        const int32_t id = Scenario::GetIdByAbbr(abbreviation);
        columns.push_back({id, abbreviation, Scenario::GetName(id, 0), GetScenarioColour(id)});
    }
    return columns;
}

// Rounds the score and fills format with it, so the format's leading spaces indent the figure; a
// rounded value of 0 or below, or any project error number, gives "--" instead.
wxString ScoreText(double score, int32_t errorNumber, const char* format)
{
    const int32_t value = RoundScore(score);
    return value > 0 && errorNumber == 0 ? wxString::Format(format, value) : wxString("--");
}

// One cell per scenario, with an empty gap cell between neighbours. A skipped scenario loses
// its cell and its gap; whether a gap follows is still judged against the whole list.
template <typename Fill>
void ScenarioCells(Xml2Node row, const std::vector<Column>& columns, Fill fill, const char* skipped = nullptr)
{
    // Example: columns A, B, RE with RE skipped give A, gap, B, gap, because RE still follows B in
    // the list. Unskipped they give A, gap, B, gap, RE, which with the label cell fills the six
    // shares of the detailed page.
    for (size_t i = 0; i < columns.size(); ++i) {
        if (skipped != nullptr && columns[i].abbreviation == skipped)
            continue;
        fill(row.AddChild("td"), columns[i]);
        if (i + 1 < columns.size())
            row.AddChild("td");
    }
}

// The title cell spans span columns and is followed by one more empty cell.
void AddTitleRow(const Xml2Node& tbody, const char* span)
{
    Xml2Node title = tbody.AddChild("tr");
    title.AddChild("td")
        .AddAttribute("align", "left")
        .AddAttribute("valign", "center")
        .AddAttribute("colspan", span)
        .AddChild("font", MarkupText(TranslateLabel("Scenario Performance")))
        .AddAttribute("size", "16")
        .AddAttribute("color", "#58595b");
    title.AddChild("td");
}

void FillName(Xml2Node cell, const Column& c)
{
    cell.AddAttribute("align", "left")
        .AddAttribute("valign", "center")
        .AddChild("font")
        .AddAttribute("size", "11")
        .AddAttribute("color", c.colour)
        .AddChild("b", MarkupText(TranslateLabel(c.name)));
}

// The bar is an empty cell filled with the scenario's colour; for an unknown scenario bgcolor is
// empty.
void FillBar(Xml2Node cell, const Column& c)
{
    cell.AddAttribute("align", "center").AddAttribute("bgcolor", c.colour);
}

// The page's document: a break, then a table of columns with the shares of the width; answers
// the table.
Xml2Node StartTable(Xml2Document& document, double width, std::initializer_list<double> shares)
{
    const Xml2Node body = NewPageBody(document);
    body.AddChild("br");
    const Xml2Node table = AddPageTable(body, "0", "1", "left", wxString(), width);
    AddColumns(table, width, shares);
    return table;
}

}  // namespace

wxString BuildScenarioPerformancePage(int projectId, double scale, int /*flag*/)
{
    if (!HasScenarioPerformance(projectId))
        return wxString();
    const int32_t errorNumber = Project::GetErrorNumber(projectId);
    const std::vector<Column> columns = ScenarioColumns(projectId);
    Xml2Document document;
    // Six shares: the label column, then three scenario columns separated by two narrow gap
    // columns.
    const Xml2Node table = StartTable(document, GetPageWidth(scale), {0.19, 0.23, 0.03, 0.23, 0.03, 0.23});

    const Xml2Node top = table.AddChild("tbody");
    AddColouredRow(top, "6", "#ffffff", 10);
    AddTitleRow(top, "6");
    AddColouredRow(top, "6", "#ffffff", 20);

    // The scenario names and their colour bars, below the title, head every page that the
    // iterations run on to.
    const Xml2Node thead = table.AddChild("thead");
    Xml2Node names = thead.AddChild("tr");
    names.AddChild("td");
    ScenarioCells(names, columns, FillName);
    Xml2Node bars = thead.AddChild("tr");
    // The leading empty cell keeps the bars under the names, past the label column.
    bars.AddChild("td");
    ScenarioCells(bars, columns, FillBar);

    const Xml2Node tbody = table.AddChild("tbody");
    AddColouredRow(tbody, "6", "#ffffff", 12);

    Xml2Node overall = tbody.AddChild("tr");
    overall.AddChild("td")
        .AddAttribute("align", "left")
        .AddAttribute("valign", "center")
        .AddChild("font")
        .AddAttribute("size", "16")
        .AddAttribute("color", "#58595b")
        .AddChild("b", MarkupText(TranslateLabel("Overall")));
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
    // Example: 4 iterations give rows 1 to 3, 1 iteration gives row 1, and 0 or fewer give no
    // rows.
    const int32_t counted = iterations > 1 ? iterations - 1 : iterations;
    for (int32_t k = 1; k <= counted; ++k) {
        Xml2Node row = tbody.AddChild("tr");
        row.AddChild("td")
            .AddAttribute("align", "left")
            .AddAttribute("valign", "center")
            .AddChild("font")
            .AddAttribute("size", "11")
            .AddChild("b", MarkupText(TranslateLabel("Iteration")) + wxString::Format(" %d", k));
        ScenarioCells(row, columns, [&](Xml2Node cell, const Column& c) {
            cell.AddAttribute("align", "left")
                .AddAttribute("valign", "center")
                .AddChild("font")
                .AddAttribute("size", "16")
                .AddAttribute("color", "#6d7a8a")
                .AddChild("b", ScoreText(Scores::GetSubscenarioIterationPerformance(projectId, c.id, k, 0),
                                         errorNumber, "    %d"));
        });
        // A white spacer row follows every iteration row, so one also follows the last.
        AddColouredRow(tbody, "6", "#ffffff", 10);
    }
    return document.ToString(false);
}

wxString BuildOverallScenarioPerformancePage(int projectId, double scale, int /*flag*/)
{
    if (!HasScenarioPerformance(projectId))
        return wxString();
    const int32_t errorNumber = Project::GetErrorNumber(projectId);
    const std::vector<Column> columns = ScenarioColumns(projectId);
    // The overall scores alone, without a label column or iteration rows; the responsiveness
    // scenario has no column here.
    Xml2Document document;
    // Three shares: two scenario columns and the gap between them, with no label column.
    const Xml2Node tbody = StartTable(document, GetPageWidth(scale), {0.415, 0.06, 0.41}).AddChild("tbody");

    AddColouredRow(tbody, "3", "#ffffff", 10);
    AddTitleRow(tbody, "3");
    AddColouredRow(tbody, "3", "#ffffff", 6);
    // Every row skips the "RE" column in the same way, so names, bars and scores stay aligned.
    ScenarioCells(tbody.AddChild("tr"), columns, FillName, "RE");
    AddColouredRow(tbody, "3", "#ffffff", 1);
    ScenarioCells(tbody.AddChild("tr"), columns, FillBar, "RE");
    AddColouredRow(tbody, "3", "#ffffff", 5);
    ScenarioCells(
        tbody.AddChild("tr"), columns,
        [&](Xml2Node cell, const Column& c) {
            cell.AddAttribute("align", "left")
                .AddAttribute("valign", "center")
                .AddChild("font")
                .AddAttribute("size", "16")
                .AddAttribute("color", "#6d7a8a")
                .AddChild("b", ScoreText(Scores::GetScenarioPerformance(projectId, c.id), errorNumber, "%d"));
        },
        "RE");
    return document.ToString(false);
}

}  // namespace Results
