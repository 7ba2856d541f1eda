/*
 * Draws the report's charts and writes each to a temporary PNG whose path is returned. The battery
 * chart plots charge over time from the battery measurements. The pie chart shows per-scenario
 * values coloured by scenario. The bar chart compares the system's values with a constant
 * calibration bar. BuildBatteryChart returns the chart object and CreateBatteryChart only renders
 * it at the requested size.
 */
#include "results/ReportCharts.h"

#include "chart/BarPlot.h"
#include "chart/CategoryAxis.h"
#include "chart/Chart.h"
#include "chart/ChartImage.h"
#include "chart/NumberAxis.h"
#include "chart/PiePlot.h"
#include "chart/XYPlot.h"
#include "database/Language.h"
#include "database/Measure.h"
#include "database/Scenario.h"
#include "results/CustomLabelColourer.h"
#include "results/CustomMarker.h"
#include "results/ScenarioColour.h"

#include <wx/datetime.h>
#include <wx/defs.h>
#include <wx/gdicmn.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The longest number at the start of the field after blanks and line ends; 0 when it has none
// ("NULL"). Read in the C locale whatever the user's locale is.
double LeadingNumber(const wxString& field)
{
    const wxScopedCharBuffer utf8 = field.utf8_str();
    const char* begin = utf8.data();
    const char* end = begin + utf8.length();
    // Leading blanks and a plus sign are skipped by hand because from_chars accepts neither.
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\r' || *begin == '\n'))
        ++begin;
    if (begin < end && *begin == '+')
        ++begin;
    double value = 0;
    // from_chars reads the longest numeric prefix without regard to locale, so "0.85abc" gives
    // 0.85. No digits, an out-of-range value or a non-finite result such as "inf" gives 0.
    const std::from_chars_result result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

// The axis settings the battery chart gives both its axes.
void StyleBatteryAxis(NumberAxis* axis, const wxString& title, int labelCount, int max, int sizeDivisor)
{
    axis->IntegerValues(true);
    axis->SetTitle(title);
    axis->SetTitleLocation(wxCENTRE);
    axis->SetLabelCount(labelCount);
    axis->SetFixedBounds(0, max);
    // A divisor of 1 uses the lighter label grey; any larger divisor uses a darker one.
    axis->SetLabelTextColour(sizeDivisor <= 1 ? wxColour(105, 105, 105) : wxColour(86, 86, 86));
    axis->SetTitleColour(wxColour(100, 100, 100));
    // Sizes are divided as integers before conversion: a divisor of 2 gives 6 and 5, a divisor of
    // 3 gives 4 and 3.
    axis->SetTitleFont(ChartFont{static_cast<double>(12 / sizeDivisor), true});
    axis->SetLabelTextFont(ChartFont{static_cast<double>(10 / sizeDivisor), false});
}

}  // namespace

namespace Results {

wxString CreateBatteryChart(int projectId, int timeLabelCount, int chargeLabelCount, int timeMax, int chargeMax,
                            int width, int height, int sizeDivisor)
{
    const std::unique_ptr<Chart> chart =
        BuildBatteryChart(projectId, timeLabelCount, chargeLabelCount, timeMax, chargeMax, sizeDivisor);
    return ChartImage::WriteTempPng(*chart, width, height, true);
}

std::unique_ptr<Chart> BuildBatteryChart(int projectId, int timeLabelCount, int chargeLabelCount, int timeMax,
                                         int chargeMax, int sizeDivisor)
{
    // Raising a divisor below 1 to 1 keeps the integer divisions of pen widths and font sizes from
    // dividing by zero.
    if (sizeDivisor < 1)
        sizeDivisor = 1;
    auto* dataset = new XYSimpleDataset();
    auto* renderer = new XYLineRenderer();

    // The project id is a number and the table a fixed name: nothing from outside enters the
    // statement.
    const wxString csv = Measure::QueryCsv(wxString::Format(
        "SELECT iteration,scenario_id,timestamp, measurement  FROM '%s' WHERE project_id = %d ORDER BY timestamp",
        "measure_battery", projectId));
    // Times are measured from the first battery sample. When that time is invalid, the loop below
    // reads no rows and the chart has no line.
    const wxDateTime origin = Measure::GetFirstBatteryTime(projectId);
    // Runs of separators count as one: empty pieces are dropped.
    wxArrayString pieces;
    for (const wxString& piece : wxSplit(csv, '\r', '\0'))
        if (!piece.empty())
            pieces.Add(piece);
    std::vector<double> points;
    double previousIteration = 0;
    bool first = true;
    // The rows are all pieces but the last, which holds the final row's line end.
    for (size_t r = 0; r + 1 < pieces.size() && origin.IsValid(); ++r) {
        const wxArrayString fields = wxSplit(pieces[r], ',', '\0');
        // Rows with fewer than four fields (iteration, scenario, timestamp, measurement) are
        // skipped.
        if (fields.size() < 4)
            continue;
        wxString stamp = fields[2];
        stamp.Trim(false);
        wxDateTime time;
        wxString::const_iterator end;
        // A sample whose time cannot be read has no place on the time axis: it is left out.
        if (!time.ParseFormat(stamp, "%Y-%m-%d %H:%M:%S", &end))
            continue;
        // x is minutes since the origin, truncated to whole seconds first: 90500 ms gives 90 s,
        // then 1.5 minutes.
        const double x = static_cast<double>((time - origin).GetMilliseconds().GetValue() / 1000) / 60.0;
        // The measurement is scaled by 100 to a percentage, so 0.85 becomes 85; an unreadable
        // field counts as 0.
        const double y = LeadingNumber(fields[3]) * 100;
        const double iteration = LeadingNumber(fields[0]);
        // When the iteration changes, a dashed marker goes at the last stored point, the final x,y
        // pair pushed, before the new point is added.
        if (!first && iteration != previousIteration) {
            auto* marker = new CustomMarker(
                ChartPen{wxColour(2, 161, 255), static_cast<double>(2 / sizeDivisor), ChartPenStyle::ShortDash});
            marker->SetPoint(points[points.size() - 2], points.back());
            dataset->AddMarker(marker);
        }
        points.push_back(x);
        points.push_back(y);
        previousIteration = iteration;
        first = false;
    }
    if (!points.empty()) {
        // Points are stored as interleaved x,y pairs, so the series has half as many points as
        // values. With no rows, no series or pen is added.
        dataset->AddSerie(points.data(), points.size() / 2);
        renderer->SetSeriePen(0, ChartPen{wxColour(2, 161, 254), static_cast<double>(4 / sizeDivisor), ChartPenStyle::Solid});
    }
    dataset->SetRenderer(renderer);

    auto* plot = new XYPlot();
    plot->SetDataBackground(new FillAreaDraw(*wxWHITE, *wxWHITE));
    plot->AddDataset(dataset);
    auto* charge = new NumberAxis(AXIS_LEFT);
    charge->SetMargins(20, 5);
    // Both axes get fixed bounds from 0 to the caller's maximum, so the scale does not follow the
    // data.
    StyleBatteryAxis(charge, Language::Translate("Battery Charge (%)"), chargeLabelCount, chargeMax, sizeDivisor);
    charge->SetLabelPen(ChartPen{*wxWHITE, 1, ChartPenStyle::Solid});
    plot->AddAxis(charge);
    auto* time = new NumberAxis(AXIS_BOTTOM);
    time->SetMargins(0, 20);
    StyleBatteryAxis(time, Language::Translate("Time (minutes)"), timeLabelCount, timeMax, sizeDivisor);
    time->SetLabelPen(ChartPen{wxColour(167, 167, 167), 1, ChartPenStyle::Solid});
    time->SetLabelColourer(new CustomLabelColourer());
    plot->AddAxis(time);
    plot->SetDrawGrid(true, false);
    plot->LinkDataVerticalAxis(0, 0);
    plot->LinkDataHorizontalAxis(0, 0);

    auto chart = std::make_unique<Chart>(plot, wxString());
    chart->SetBackground(new FillAreaDraw(*wxWHITE, *wxWHITE));
    return chart;
}

wxString CreatePieChart(const wxArrayString& abbreviations, const std::vector<double>& values)
{
    const wxColour grey(239, 239, 239);
    std::vector<wxColour> colours;
    // There is one colour per slice, up to the shorter of the two lists. A scenario with no colour
    // gets a default-constructed wxColour.
    for (size_t i = 0; i < values.size() && i < abbreviations.size(); ++i)
    {
        // Another scenario's slice has no colour of its own (the chart draws it grey).
        const wxString colour = GetScenarioColour(Scenario::GetIdByAbbr(abbreviations[i]));
        colours.push_back(colour.empty() ? wxColour() : wxColour(colour));
    }
    const ColorScheme scheme(colours.data(), colours.size());
    auto* plot = new PiePlot();
    // The abbreviations are the categories of a single series holding the values.
    std::vector<wxString> names(abbreviations.begin(), abbreviations.end());
    auto* dataset = new CategorySimpleDataset(names.data(), names.size());
    dataset->AddSerie("Serie 1", values.data(), values.size());
    dataset->SetRenderer(new CategoryRenderer(scheme));
    plot->SetColorScheme(scheme);
    plot->SetOutlinePen(ChartPen{wxColour(0, 0, 0), 1, ChartPenStyle::Transparent});
    plot->SetDataset(dataset);
    plot->SetBackground(new FillAreaDraw(grey, grey));
    plot->SetLegend(new Legend(wxCENTER, wxRIGHT,
                               new FillAreaDraw(ChartPen{wxColour(0, 0, 0), 1, ChartPenStyle::Transparent}, wxColour()),
                               4, 8));
    Chart chart(plot, wxString());
    chart.SetBackground(new FillAreaDraw(grey, grey));
    return ChartImage::WriteTempPng(chart, 520, 520, true);
}

wxString CreateComparisonChart(const wxArrayString& names, const std::vector<double>& values, int width, int height,
                               int categoryMarginMin, double reference, const wxColour& background)
{
    const size_t count = std::min(names.size(), values.size());
    std::vector<double> calibration(count);
    double top = reference;
    for (size_t i = 0; i < count; ++i) {
        // Each named category gets a calibration bar at the reference height; a blank name gets a
        // zero bar.
        calibration[i] = names[i].empty() ? 0.0 : reference;
        // Non-finite values are ignored when finding the tallest bar, which starts at the
        // reference.
        if (std::isfinite(values[i]))
            top = std::max(top, values[i]);
    }
    // The top is capped at ten times the reference and rounded up to 500-steps. For example,
    // reference 1000 and largest value 1234 give k = ceil(2.468) + 1 = 4, so bounds run 0 to 1500
    // with 4 labels.
    top = std::min(10 * reference, top);
    const int k = static_cast<int>(std::ceil(top / 500)) + 1;

    std::vector<wxString> categories(names.begin(), names.begin() + count);
    auto* dataset = new CategorySimpleDataset(categories.data(), count);
    const wxString language = Language::GetLanguage();
    // Series names are translated from English into the current language; series 0 is drawn blue
    // and series 1 red.
    dataset->AddSerie(Language::Translate("This System", "english", language, true), values.data(), count);
    dataset->AddSerie(Language::Translate("Calibration", "english", language, true), calibration.data(), count);
    auto* renderer = new BarRenderer(new NormalBarType(25, 0, 0.0));
    renderer->SetBarDraw(0, new FillAreaDraw(wxColour(0, 112, 192), wxColour(0, 112, 192)));
    renderer->SetBarDraw(1, new FillAreaDraw(wxColour(192, 0, 0), wxColour(192, 0, 0)));
    dataset->SetRenderer(renderer);

    auto* plot = new BarPlot();
    auto* axis = new NumberAxis(AXIS_LEFT);
    axis->SetMargins(20, 0);
    axis->IntegerValues(true);
    axis->SetFixedBounds(0, 500.0 * (k - 1));
    axis->SetLabelCount(k);
    plot->SetDrawGrid(true, false);
    plot->AddAxis(axis);
    auto* categoryAxis = new CategoryAxis(AXIS_BOTTOM);
    categoryAxis->SetMargins(categoryMarginMin, 60);
    plot->AddAxis(categoryAxis);
    plot->AddDataset(dataset);
    plot->LinkDataHorizontalAxis(0, 0);
    plot->LinkDataVerticalAxis(0, 0);
    // One background colour fills the legend, the plot and the chart.
    plot->SetLegend(new Legend(wxCENTER, wxRIGHT, new FillAreaDraw(background, background), 2, 2));
    plot->SetBackground(new FillAreaDraw(background, background));
    Chart chart(plot, wxString());
    chart.SetBackground(new FillAreaDraw(background, background));
    return ChartImage::WriteTempPng(chart, width, height, true);
}

}  // namespace Results
