/*
 * Splits a battery run among the project's scenarios, either by time or by charge used. Both
 * functions answer percentages in the order of the project's scenario list, together with the
 * total that the percentages are shares of. The time spans come from the first and last battery
 * sample times per scenario and iteration, stitched so that each run lasts until the next run
 * starts. The charge comes from the battery drop of each iteration.
 */
#include "results/ReportStatistics.h"

#include "database/Measure.h"
#include "database/Project.h"
#include "database/Scenario.h"

#include <wx/datetime.h>

#include <map>
#include <utility>

namespace Results {

namespace {

using Span = std::pair<wxDateTime, wxDateTime>;

// A span's length in minutes, whole seconds counted.
double Minutes(const Span& span)
{
    // Partial seconds are cut before dividing: 90,500 ms gives 90 s, or 1.5 minutes.
    return static_cast<double>((span.second - span.first).GetMilliseconds().GetValue() / 1000) / 60.0;
}


}  // namespace

double GetRundownTimeShares(int projectId, wxArrayString& names, std::vector<double>& shares)
{
    const wxArrayString list = Project::GetScenarioList(projectId);
    const int32_t iterations = Project::GetIterations(projectId);
    std::map<wxString, double> sums;
    std::map<wxString, Span> spans;
    wxString previous;
    double total = 0.0;
    // A span counts once: when the scenario's next run replaces it, or at the end.
    const auto count = [&](const wxString& abbreviation) {
        const double minutes = Minutes(spans[abbreviation]);
        sums[abbreviation] += minutes;
        total += minutes;
        spans.erase(abbreviation);
    };
    // k runs to one past the iteration count, so battery times stored under iteration iterations +
    // 1 are counted too.
    for (int32_t k = 1; k <= iterations + 1; ++k) {
        for (const wxString& abbreviation : list) {
            const int32_t id = Scenario::GetIdByAbbr(abbreviation);
            const wxDateTime first = Measure::GetIterationBatteryTime(projectId, id, k, true);
            const wxDateTime last = Measure::GetIterationBatteryTime(projectId, id, k, false);
            // A new run's first sample ends the previous run's span. For example, one scenario
            // runs 10:00 to 10:20 in iteration 1 and starts again at 10:30 in iteration 2, so its
            // first span grows to 30 minutes.
            if (!previous.empty() && spans.count(previous) && first.IsValid())
                spans[previous].second = first;
            // A scenario that lacks either sample in an iteration opens no span, but it can still
            // end the previous one above.
            if (first.IsValid() && last.IsValid()) {
                if (spans.count(abbreviation))
                    count(abbreviation);
                spans[abbreviation] = Span(first, last);
                previous = abbreviation;
            }
        }
    }
    while (!spans.empty())
        count(spans.begin()->first);
    for (const wxString& abbreviation : list) {
        names.Add(abbreviation);
        // Scenarios never counted get 0 through the map's default value. With 30 and 10 minutes,
        // the total is 40 and the shares are 75 and 25.
        shares.push_back(total != 0.0 ? sums[abbreviation] / total * 100.0 : 0.0);
    }
    return total;
}

double GetBatteryDropShares(int projectId, wxArrayString& names, std::vector<double>& shares)
{
    const wxArrayString list = Project::GetScenarioList(projectId);
    const int32_t iterations = Project::GetIterations(projectId);
    std::vector<double> drops;
    double total = 0.0;
    for (const wxString& abbreviation : list) {
        const int32_t id = Scenario::GetIdByAbbr(abbreviation);
        double drop = 0.0;
        for (int32_t k = 1; k <= iterations; ++k)
            drop += Measure::GetIterationBatteryDrop(projectId, id, k, iterations + 1);
        drops.push_back(drop);
        total += drop;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        names.Add(list[i]);
        // With drops of 12 and 4, the total is 16 and the shares are 75 and 25; a total of 0 gives
        // 0 for every scenario.
        shares.push_back(total != 0.0 ? drops[i] / total * 100.0 : 0.0);
    }
    return total;
}

}  // namespace Results
