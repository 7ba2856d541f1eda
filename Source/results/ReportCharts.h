#pragma once

// The report's charts, each drawn off-screen into a new PNG file of the user's private
// temporary folder; each answers the file's full path, or the empty string when no file could
// be written. The callers remove the files once they have used them.

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class Chart;

namespace Results {

/// The project's battery charge over time: one line through all its battery samples, and a
/// dashed marker down from the last sample of every iteration but the last. Fonts and pens
/// are divided by sizeDivisor (the main window's small chart passes 2).
wxString CreateBatteryChart(int projectId, int timeLabelCount, int chargeLabelCount, int timeMax, int chargeMax,
                            int width, int height, int sizeDivisor);

/// The battery chart itself, for drawing (what CreateBatteryChart writes at width × height).
std::unique_ptr<Chart> BuildBatteryChart(int projectId, int timeLabelCount, int chargeLabelCount, int timeMax,
                                         int chargeMax, int sizeDivisor);

/// A pie of the values per scenario abbreviation, in the scenarios' colours, with a legend.
wxString CreatePieChart(const wxArrayString& abbreviations, const std::vector<double>& values);

/// Bars of "This System" against "Calibration" per category.
wxString CreateComparisonChart(const wxArrayString& names, const std::vector<double>& values, int width, int height,
                               int categoryMarginMin, double reference, const wxColour& background);

}  // namespace Results
