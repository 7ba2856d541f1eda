#pragma once

// The report's page builders. Each takes the project, the scale of the content width and a
// flag that none reads, and answers one fragment of page markup (an html > body document as
// text), or the empty text when its page has nothing to show.

#include "common/Xml2Node.h"

#include <initializer_list>

#include <wx/string.h>

#include <cstdint>

class Xml2Document;

namespace Results {

/// The project's facts: name, version, completion date, iterations, settings, validity, error.
wxString BuildProjectTable(int projectId, double scale, int flag);

/// The headline: "SORVANE 25 Index" and the project's index, or "N/A".
wxString BuildIndexPage(int projectId, double scale, int flag);

/// The heading above the system information comparison.
wxString BuildSystemInfoHeading(int projectId, double scale, int flag);

/// The system information comparison: this system against the calibration system.
wxString BuildSystemInfoPage(int projectId, double scale, int flag);

/// Battery life, performance and the index, in one summary section.
wxString BuildSummaryPage(int projectId, double scale, int flag);

/// The battery chart of the run.
wxString BuildBatteryLevelPage(int projectId, double scale, int flag);

/// Energy used per scenario and iteration against the calibration.
wxString BuildEnergyConsumptionPage(int projectId, double scale, int flag);

/// Performance per scenario and iteration against the calibration.
wxString BuildScenarioPerformancePage(int projectId, double scale, int flag);

/// The overall performance per scenario alone, in a smaller table (the responsiveness
/// scenario left out); offered beside the full page, which the report itself uses.
wxString BuildOverallScenarioPerformancePage(int projectId, double scale, int flag);

/// Each scenario's share of the battery run's time as a pie chart, appended to parent (the
/// page's html element) as a body. Not part of the saved report; the caller removes the
/// chart file afterwards with RemovePageFiles. forPdf gives the picture its size on the page.
void BuildRundownContributionPage(Xml2Node& parent, int projectId, double scale, bool forPdf);

/// The maker's mission and the calibration notes.
wxString BuildAboutPage(int projectId, double scale, int flag);

/// A new page document: root "html" holding "body"; returns the body.
Xml2Node NewPageBody(Xml2Document& document);

/// Appends a table with border "0" and the attributes given, in the order the pages write
/// them (an empty align or bgcolor is left out), its width the given one truncated.
Xml2Node AddPageTable(const Xml2Node& parent, const wxString& cellspacing, const wxString& cellpadding,
                      const wxString& align, const wxString& bgcolor, double width);

/// Appends the table's colgroup: one col per share of the width.
void AddColumns(const Xml2Node& table, double width, std::initializer_list<double> shares);

/// True when some scenario of the project has a stored performance of at least 1.
bool HasScenarioPerformance(int projectId);

/// A score as the pages show it: plus 0.5, cut toward zero (a missing score, -1, gives 0).
int32_t RoundScore(double score);

/// The project's index: whole minutes between its first and last battery samples times the
/// rounded overall performance, divided by 1000 and cut; "N/A" unless it is a battery test
/// with a stored battery life, a performance above 0 and no error.
wxString GetIndexText(int projectId, int32_t errorNumber);

/// The time axis of a run's battery chart: minutes between labels and the number of labels
/// reaching the last sample. A run of up to two hours takes the smallest of 1, 2, 5, 10, 15
/// and 20 minutes that reaches its end in six steps at most; a longer one 20 minutes up to 5
/// hours, 30 up to 10, else 40.
struct BatteryTimeScale {
    int labelStep = 20;
    int labelCount = 1;
};
BatteryTimeScale GetBatteryTimeScale(int projectId);

/// Appends the battery level section (title and chart) to the parent; nothing when the chart
/// cannot be drawn. forPdf gives the picture its size on the page.
void BuildBatteryLevelTable(Xml2Node& parent, int projectId, double scale, bool forPdf);

/// An English label in the current language (the label itself when there is no translation).
wxString TranslateLabel(const wxString& english, bool caseSensitive = true);

/// Files a page made for the report (chart pictures) that must live until the report is
/// saved; RemovePageFiles deletes them all.
void TrackPageFile(const wxString& path);
void RemovePageFiles();

}  // namespace Results
