/*
 * Adds the rundown-contribution page to the given parent node instead of returning text. The page
 * is a pie chart of each scenario's share of the battery rundown time, set under a heading in a
 * single table. The chart image's path becomes the img source and is also handed to TrackPageFile.
 */
#include "results/ReportPages.h"

#include "database/Project.h"
#include "results/ReportCharts.h"
#include "results/ReportFrame.h"
#include "results/ReportStatistics.h"

#include <wx/colour.h>

namespace Results {

void BuildRundownContributionPage(Xml2Node& parent, int projectId, double scale, bool forPdf)
{
    const Xml2Node body = parent.AddChild("body");
    const double width = GetPageWidth(scale);
    wxArrayString names;
    std::vector<double> shares;
    GetRundownTimeShares(projectId, names, shares);
    const int count = static_cast<int>(Project::GetScenarioList(projectId).size());
    const wxString chart = CreatePieChart(names, shares);
    TrackPageFile(chart);

    const Xml2Node table = AddPageTable(body, "1", "5", "left", wxString(), width);
    table.AddChild("colgroup");
    const Xml2Node tbody = table.AddChild("tbody");
    // The heading and chart cells span the scenario count plus two. The count comes from the
    // project's scenario list, not from the chart names, so three scenarios give "5".
    const wxString span = wxString::Format("%d", count + 2);
    tbody.AddChild("tr")
        .AddChild("td")
        .AddAttribute("colspan", span)
        .AddChild("h2", "Scenario Battery Rundown Contribution Proportion");
    tbody.AddChild("br");
    Xml2Node picture = tbody.AddChild("tr")
                           .AddChild("td")
                           .AddAttribute("colspan", span)
                           .AddAttribute("align", "center")
                           .AddAttribute("valign", "center")
                           .AddAttribute("bgcolor", wxColour(239, 239, 239).GetAsString(wxC2S_HTML_SYNTAX))
                           .AddChild("img")
                           .AddAttribute("src", chart);
    // Only the PDF form gets a fixed image size; otherwise the image keeps its own size.
    if (forPdf)
        picture.AddAttribute("width", "265").AddAttribute("height", "243");
    picture.AddAttribute("align", "center");
}

}  // namespace Results
