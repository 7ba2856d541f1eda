/*
 * Builds the energy consumption page, shown only for energy tests with at least 1 Wh of overall
 * energy or of one scenario's energy. It lays out a table with a label column, one column per
 * scenario and an overall column, whose widths FitColumns derives from the page width and the
 * widest words. A two-row heading repeats on every page the table runs on to; below it come the
 * scenario energies, one row per iteration and a calibration row. Body rows alternate between two
 * background colours through next().
 */
#include "results/ReportPages.h"

#include "common/Xml2Document.h"
#include "database/Project.h"
#include "database/Scenario.h"
#include "database/Scores.h"
#include "database/Language.h"
#include "results/ReportAssembly.h"
#include "results/ReportFrame.h"
#include "results/ScenarioColour.h"

#include <algorithm>
#include <vector>

namespace Results {

namespace {

// The two alternating row backgrounds; next() swaps between them.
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
    // FromCDouble writes a dot whatever the locale, with two decimals: 5.3649 gives "5.36 Wh".
    return wxString::FromCDouble(value, 2) + " Wh";
}

// Every scenario column gets the same width.
struct ColumnWidths {
    double first;
    double scenario;
    double last;
};

// The table's columns: the labels' column, one per scenario and the overall column, at 18, 60
// and 22 per cent of the width, except that a scenario column is never narrower than its bold
// name's widest word (a long name in a wide face would break inside the word); what it needs
// beyond its share comes from the outer columns, as far as their own words allow.
ColumnWidths FitColumns(const std::vector<Column>& columns, int32_t iterations, double width)
{
    const size_t n = columns.size();
    ColumnWidths w{0.18 * width, 0.6 / n * width, 0.22 * width};
    // Both paddings, the borders and the whole points the widths are written in.
    constexpr double frame = 2 * 5 + 2 + 1;
    const wxString language = Language::GetLanguage();
    auto need = [&language](const wxArrayString& texts, bool bold, double size) {
        return GetWidestWord(BuildEnergyConsumptionPage, language, texts, bold, size) + frame;
    };
    wxArrayString names;
    for (const Column& c : columns)
        names.Add(TranslateLabel(c.name));
    // The names are measured bold at 12, as the heading prints them.
    w.scenario = std::max(w.scenario, need(names, true, 12));
    wxArrayString labels;
    labels.Add(TranslateLabel("Scenario Energy Consumption"));
    labels.Add(TranslateLabel("Calibration"));
    // The highest iteration number stands for every iteration label.
    labels.Add(TranslateLabel("Iteration") + wxString::Format(" %d", iterations));
    wxArrayString overall;
    overall.Add(TranslateLabel("Overall Energy Consumption"));
    wxArrayString total;
    // Measured bold at 18, the size of the overall value cell.
    total.Add("18.68");
    const double firstNeed = need(labels, true, 10);
    const double lastNeed = std::max(need(overall, true, 12), need(total, true, 18));
    // For width 600 and three scenarios: first 108, scenario 120, last 132. If a name needs 150,
    // the total is 108 + 132 + 450, an excess of 90.
    double excess = w.first + w.last + n * w.scenario - width;
    for (double* outer : {&w.first, &w.last}) {
        // Continuing the example with firstNeed 80 and lastNeed 100: the first column gives up 28
        // and the last 32, leaving an excess of 30. Scenario widths never shrink, so any excess
        // left over makes the table wider than width.
        const double spare = std::max(0.0, *outer - (outer == &w.first ? firstNeed : lastNeed));
        const double taken = std::min(spare, std::max(0.0, excess));
        *outer -= taken;
        excess -= taken;
    }
    return w;
}

}  // namespace

wxString BuildEnergyConsumptionPage(int projectId, double scale, int /*flag*/)
{
    const double width = GetPageWidth(scale);
    const wxArrayString list = Project::GetScenarioList(projectId);
    if (!Project::IsEnergyTest(projectId))
        return wxString();
    // The overall energy is truncated before the comparison, so 0.7 Wh overall does not count,
    // while a scenario counts from 1.0 Wh.
    bool shown = static_cast<int64_t>(Scores::GetOverallEnergy(projectId)) > 0;
    for (size_t i = 0; !shown && i < list.size(); ++i)
        shown = Scores::GetScenarioEnergy(projectId, Scenario::GetIdByAbbr(list[i])) >= 1.0;
    if (!shown)
        return wxString();

    std::vector<Column> columns;
    for (const wxString& abbreviation : list) {
        const int32_t id = Scenario::GetIdByAbbr(abbreviation);
        // The name is taken with a second argument of 0, translated only when printed.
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
    const ColumnWidths widths = FitColumns(columns, iterations, width);
    const Xml2Node colgroup = table.AddChild("colgroup");
    colgroup.AddChild("col").AddAttribute("width", FormatWidth(widths.first));
    for (size_t i = 0; i < n; ++i)
        colgroup.AddChild("col").AddAttribute("width", FormatWidth(widths.scenario));
    colgroup.AddChild("col").AddAttribute("width", FormatWidth(widths.last));
    // The scenario names and their colour bars head every page the table runs on to.
    const Xml2Node thead = table.AddChild("thead");
    Xml2Node heading = thead.AddChild("tr");
    // Empty corner cell above the label column.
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

    // A second heading row of empty cells, each filled with its column's colour, forming the
    // colour bars.
    Xml2Node bars = thead.AddChild("tr");
    bars.AddChild("td").AddAttribute("align", "center").AddAttribute("bgcolor", colour);
    for (const Column& c : columns)
        bars.AddChild("td").AddAttribute("align", "center").AddAttribute("bgcolor", c.colour);
    bars.AddChild("td").AddAttribute("align", "center").AddAttribute("bgcolor", "#0070c0");
    // The heading rows share the first colour; the body starts with the second.
    next();

    const Xml2Node tbody = table.AddChild("tbody");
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
    // The overall value covers the scenario row and up to three iteration rows: 2 iterations give
    // a span of 3, and 5 or more give 4.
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
        row.AddChild("td", "&nbsp;&nbsp;" + MarkupText(TranslateLabel("Iteration")) + wxString::Format("&nbsp;%d", k))
            .AddAttribute("align", "left")
            .AddAttribute("bgcolor", colour);
        for (const Column& c : columns)
            row.AddChild("td", Energy(Scores::GetIterationEnergy(projectId, c.id, k)))
                .AddAttribute("align", "center")
                .AddAttribute("valign", "center")
                .AddAttribute("bgcolor", colour);
        // Rows from the fourth iteration on lie below the overall cell, so they need their own
        // empty last cell: with 5 iterations, rows 4 and 5 add one.
        if (k >= 4)
            row.AddChild("td").AddAttribute("bgcolor", colour);
        next();
    }

    // A blank row across all n + 2 columns separates the iterations from the calibration row.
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
        // A scenario without a calibration figure still gets its coloured, empty cell, so the row
        // keeps its columns.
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
