/*
 * Builds the battery-level page: GetBatteryTimeScale turns the span between the first and last
 * battery times into a label step in minutes and a label count, BuildBatteryLevelTable passes
 * these to the chart builder and places the chart image under a heading, and BuildBatteryLevelPage
 * does this only for battery tests with at least one iteration.
 */
#include "results/ReportPages.h"

#include "common/Xml2Document.h"
#include "database/Measure.h"
#include "database/Project.h"
#include "results/ReportCharts.h"
#include "results/ReportFrame.h"

#include <cmath>
#include <cstdint>

namespace Results {

BatteryTimeScale GetBatteryTimeScale(int projectId)
{
    const wxDateTime first = Measure::GetFirstBatteryTime(projectId);
    const wxDateTime last = Measure::GetLastBatteryTime(projectId);
    // Stays 0 when either time is invalid, which leads to a step of 1 minute and a single label.
    int64_t seconds = 0;
    if (first.IsValid() && last.IsValid())
        seconds = (last - first).GetMilliseconds().GetValue() / 1000;
    // Integer division, so 5 h 59 min counts as 5 hours and still gets the 20-minute step.
    const int64_t hours = seconds / 60 / 60;
    // How many steps of the given minutes cover the run, rounded up.
    auto steps = [seconds](int minutes) {
        return static_cast<int>(std::ceil(static_cast<double>(seconds) / (minutes * 60.0)));
    };
    BatteryTimeScale scale;
    scale.labelStep = hours <= 5 ? 20 : hours <= 10 ? 30 : 40;
    // A run of up to two hours takes the smallest round step that spans it in six steps at
    // most: a 20-minute step would leave most of the chart empty for a short run.
    for (const int minutes : {1, 2, 5, 10, 15, 20}) {
        // For a 50-minute run (3000 s), steps of 1, 2 and 5 minutes need 50, 25 and 10; 10 minutes
        // needs 5, so labelStep = 10 and labelCount = 6. Over two hours even 20 minutes needs more
        // than six steps, so the step chosen from the hours stands: 8 hours gives 30 minutes and
        // 17 labels.
        if (steps(minutes) <= 6) {
            scale.labelStep = minutes;
            break;
        }
    }
    scale.labelCount = steps(scale.labelStep) + 1;
    return scale;
}

void BuildBatteryLevelTable(Xml2Node& parent, int projectId, double scale, bool forPdf)
{
    const double width = GetPageWidth(scale);
    const BatteryTimeScale time = GetBatteryTimeScale(projectId);
    // The chart receives the product labelStep × (labelCount − 1), 50 in the 50-minute example,
    // alongside the label count.
    const wxString chart = CreateBatteryChart(projectId, time.labelCount, 11, time.labelStep * (time.labelCount - 1),
                                              100, 960, 720, 1);
    // When no chart could be made, nothing at all is added to parent.
    if (chart.empty())
        return;
    // Registers the chart's file name through TrackPageFile.
    TrackPageFile(chart);
    const Xml2Node tbody = AddPageTable(parent, "5", "5", "center", wxString(), width).AddChild("tbody");
    AddColouredRow(tbody, "1", "#ffffff", 5);
    tbody.AddChild("tr")
        .AddChild("td")
        .AddAttribute("align", "left")
        .AddChild("font", MarkupText(TranslateLabel("Battery Level")))
        .AddAttribute("size", "20")
        .AddAttribute("color", "#58595b");
    Xml2Node picture = tbody.AddChild("tr")
                           .AddChild("td")
                           .AddAttribute("align", "center")
                           .AddAttribute("valign", "center")
                           .AddChild("img")
                           .AddAttribute("src", chart);
    // 528 × 396 keeps the chart's 4:3 shape at 0.55 of its 960 × 720 size.
    if (forPdf)
        picture.AddAttribute("width", "528").AddAttribute("height", "396");
    picture.AddAttribute("align", "center");
}

wxString BuildBatteryLevelPage(int projectId, double /*scale*/, int /*flag*/)
{
    if (!Project::IsBatteryTest(projectId) || Project::GetIterations(projectId) <= 0)
        return wxString();
    Xml2Document document;
    // The table goes straight under an html root, without the body of NewPageBody, and at scale
    // 1.0 whatever scale the caller passed.
    Xml2Node html(document, "html");
    document.SetRootNode(html);
    BuildBatteryLevelTable(html, projectId, 1.0, true);
    return document.ToString(false);
}

}  // namespace Results
