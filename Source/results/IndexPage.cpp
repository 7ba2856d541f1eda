/*
 * Builds the index page and the heading of the system information table. The index is the battery
 * run's length in minutes times the rounded overall performance score, divided by 1000;
 * GetIndexText gives N/A for anything but a battery test with positive performance and life, no
 * errors and valid battery times. BuildIndexPage shows a title, a coloured bar and that figure,
 * and is left empty when no performance score exists.
 */
#include "results/ReportPages.h"

#include "common/Xml2Document.h"
#include "database/Measure.h"
#include "database/Project.h"
#include "database/Scenario.h"
#include "database/Scores.h"
#include "results/ReportFrame.h"

#include <cmath>
#include <cstdint>

namespace Results {

namespace {

// A row of one cell across both columns holding bold text of the size and colour.
void BoldRow(const Xml2Node& tbody, const char* size, const char* colour, const wxString& markup)
{
    tbody.AddChild("tr")
        .AddChild("td")
        .AddAttribute("align", "left")
        .AddAttribute("colspan", "2")
        .AddAttribute("valign", "center")
        .AddChild("font")
        .AddAttribute("size", size)
        .AddAttribute("color", colour)
        .AddChild("b", markup);
}

}  // namespace

// Rounds half up by adding 0.5 and truncating: 2.4 gives 2, 2.5 gives 3, and -0.7 gives 0 because
// truncation goes toward zero. NaN, infinities and values beyond the 32-bit range give 0.
int32_t RoundScore(double score)
{
    const double value = score + 0.5;
    return std::isfinite(value) && std::fabs(value) < 2147483647.0 ? static_cast<int32_t>(value) : 0;
}

wxString GetIndexText(int projectId, int32_t errorNumber)
{
    const double life = Scores::GetOverallBatteryLife(projectId);
    const int32_t performance = RoundScore(Scores::GetOverallPerformance(projectId));
    // !(life > 0.0) also rejects a NaN battery life.
    if (!Project::IsBatteryTest(projectId) || performance <= 0 || !(life > 0.0) || errorNumber != 0)
        return "N/A";
    const wxDateTime first = Measure::GetFirstBatteryTime(projectId);
    const wxDateTime last = Measure::GetLastBatteryTime(projectId);
    if (!first.IsValid() || !last.IsValid())
        return "N/A";
    // Whole minutes only: a run of 5 min 59 s counts as 5.
    const int64_t minutes = (last - first).GetMilliseconds().GetValue() / 60000;
    // The product in 64 bits: a long run with a high score must not wrap to a negative index.
    return wxString::Format("%lld", static_cast<long long>(std::trunc(minutes * performance / 1000.0)));
}

wxString BuildIndexPage(int projectId, double scale, int /*flag*/)
{
    const int32_t errorNumber = Project::GetErrorNumber(projectId);
    const double width = GetPageWidth(scale);
    // The page is left empty only when neither an overall nor any scenario performance exists.
    if (RoundScore(Scores::GetOverallPerformance(projectId)) <= 0 && !HasScenarioPerformance(projectId))
        return wxString();

    Xml2Document document;
    const Xml2Node body = NewPageBody(document);
    body.AddChild("br");
    const Xml2Node table = AddPageTable(body, "0", "1", "left", wxString(), width);
    AddColumns(table, width, {0.01, 0.45});
    const Xml2Node tbody = table.AddChild("tbody");
    AddColouredRow(tbody, "2", "#ffffff", 16);
    BoldRow(tbody, "15", "#61b9f8", MarkupText(TranslateLabel("SORVANE 25 Index")));
    AddColouredRow(tbody, "2", "#ffffff", 2);
    // An empty cell across both columns in the title's colour, forming a coloured bar under the
    // title.
    tbody.AddChild("tr")
        .AddChild("td")
        .AddAttribute("align", "center")
        .AddAttribute("bgcolor", "#61b9f8")
        .AddAttribute("colspan", "2");
    AddColouredRow(tbody, "2", "#ffffff", 6);
    // Shows the index, or N/A when GetIndexText finds the run unsuited.
    BoldRow(tbody, "20", "#6d7a8a", GetIndexText(projectId, errorNumber));
    return document.ToString(false);
}

wxString BuildSystemInfoHeading(int /*projectId*/, double /*scale*/, int /*flag*/)
{
    // The scale and project id are ignored: only a heading and a break follow the body.
    Xml2Document document;
    const Xml2Node body = NewPageBody(document);
    body.AddChild("font", MarkupText(TranslateLabel("System Information Comparison Table")))
        .AddAttribute("size", "18")
        .AddAttribute("color", "#58595b");
    body.AddChild("br");
    return document.ToString(false);
}

}  // namespace Results
