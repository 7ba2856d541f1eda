#pragma once

// Each scenario's part in a battery run, for the charts of the rundown.

#include <wx/arrstr.h>

#include <vector>

namespace Results {

/// Appends, per entry of the project's scenario list, its abbreviation to names and its share
/// in percent of the run's time to shares; answers the run's time in minutes. A scenario's run
/// in an iteration lasts from its first battery sample to the first sample of the next run,
/// or to its own last sample when none follows; each run counts once. Shares are 0 when the
/// run has no time at all.
double GetRundownTimeShares(int projectId, wxArrayString& names, std::vector<double>& shares);

/// Appends, per entry of the project's scenario list, its abbreviation to names and its share
/// in percent of the battery charge the run used (summed over the iterations) to shares;
/// answers the total used. Shares are 0 when nothing was used.
double GetBatteryDropShares(int projectId, wxArrayString& names, std::vector<double>& shares);

}  // namespace Results
