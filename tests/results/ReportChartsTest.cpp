/*
 * Tests the report's charts by rendering them to PNG and probing pixels with PngProbe, and by
 * reading the chart objects back. Battery charts are built from rows inserted into the seeded
 * database. Pixel checks turn data values into image positions through the plot's axes and data
 * area, then look for the chart's blue near them. Markers, label colours, scenario colours, the
 * pie chart and the comparison chart are checked too. Some pictures are copied to the artifacts
 * folder so they can be looked at.
 */
#include "DatabaseFixture.h"
#include "PngProbe.h"

#include "chart/ChartImage.h"
#include "chart/XYPlot.h"
#include "common/Xml2Document.h"
#include "database/Measure.h"
#include "results/CustomLabelColourer.h"
#include "results/CustomMarker.h"
#include "results/ReportCharts.h"
#include "results/ReportPages.h"
#include "results/ScenarioColour.h"
#include "support/TestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cmath>

namespace {

// The chart's blue (line and markers alike, smoothed edges included).
bool Blue(const PngProbe& png, int x, int y)
{
    // The ranges accept the pure blue and its lighter smoothed edges. IsOk rejects a colour that
    // is not valid.
    const wxColour c = png.At(x, y);
    return c.IsOk() && c.Blue() > 200 && c.Red() < 120 && c.Green() > 150 && c.Green() < 215;
}

// Blue pixels in columns x-2..x+2 between the rows.
int BlueBetween(const PngProbe& png, double x, double top, double bottom)
{
    int count = 0;
    // Covers a five-column window. Rows run from top inclusive to bottom exclusive, both truncated
    // to whole pixels.
    for (int px = static_cast<int>(x) - 2; px <= static_cast<int>(x) + 2; ++px)
        for (int py = static_cast<int>(top); py < static_cast<int>(bottom); ++py)
            count += Blue(png, px, py);
    return count;
}

class ReportCharts : public dbtest::SeededDatabase {
protected:
    // Samples of project 1: three iterations, ten minutes apart, from 100 % down.
    void Samples(int count)
    {
        const wxDateTime start(1, wxDateTime::Mar, 2026, 9, 0, 0);
        for (int i = 0; i < count; ++i) {
            // Samples 0–2 belong to iteration 1, samples 3–4 to iteration 2 and the rest to
            // iteration 3. Sample i is taken at minute 10·i with level 1.0 − 0.1·i, so sample 6
            // reads 0.4.
            const int iteration = i < 3 ? 1 : i < 5 ? 2 : 3;
            ASSERT_EQ(0, Measure::InsertBattery(1, 1, iteration, start + wxTimeSpan::Minutes(10 * i), 1.0 - 0.1 * i));
        }
    }
};

}  // namespace

TEST_F(ReportCharts, BatteryChartDrawsOneLineThroughTheSamplesAndMarksEachIterationsEnd)
{
    Samples(7);
    const std::unique_ptr<Chart> chart = Results::BuildBatteryChart(1, 4, 11, 60, 100, 1);
    const wxString path = testsupport::ArtifactsDir() + "/battery-chart.png";
    wxRemoveFile(path);
    ASSERT_TRUE(ChartImage::WritePng(*chart, 960, 720, true, path));
    const PngProbe png(path);
    ASSERT_TRUE(png.Ok());
    EXPECT_EQ(960, png.Width());
    auto* plot = static_cast<XYPlot*>(chart->GetPlot());
    const ChartRect area = plot->GetDataArea();
    const Axis& time = *plot->GetHorizontalAxis();
    const Axis& charge = *plot->GetVerticalAxis();
    for (int i = 0; i < 7; ++i) {
        // Sample i lies at 10·i minutes and 100 − 10·i percent, mapped into the data area.
        const double x = time.ToGraphics(10 * i, area.x, area.w);
        const double y = charge.ToGraphics(100 - 10 * i, area.y, area.h);
        EXPECT_GT(BlueBetween(png, x, y - 2, y + 3), 0) << "sample " << i;
        // Below the line: a dashed marker only where an iteration ends (samples 2 and 4).
        const bool marked = i == 2 || i == 4;
        // Starting 12 rows below the point skips the line's own thickness. Only a dashed marker
        // can put blue there.
        const int below = BlueBetween(png, x, y + 12, area.Bottom() - 2);
        if (marked)
            EXPECT_GT(below, 10) << "sample " << i;
        else
            EXPECT_EQ(0, below) << "sample " << i;
    }
    // Only the ends of iterations 1 and 2 are marked, never the last iteration's end.
    ASSERT_EQ(2u, plot->GetDataset()->GetMarkerCount());
    const auto* marker = static_cast<CustomMarker*>(plot->GetDataset()->GetMarker(0));
    // The first marker sits at sample 2: 20 minutes and 1.0 − 0.2 = 0.8, shown as 80 %.
    EXPECT_DOUBLE_EQ(20, marker->x);
    EXPECT_NEAR(80, marker->y, 1e-9);
    EXPECT_EQ(ChartPenStyle::ShortDash, marker->pen.style);
    EXPECT_EQ(2, marker->pen.width);
    EXPECT_EQ(wxColour(2, 161, 255), marker->pen.colour);
    EXPECT_EQ(4, plot->GetDataset()->GetRenderer()->GetSeriePen(0).width);
    EXPECT_EQ(wxColour(105, 105, 105), charge.GetLabelTextColour());
    EXPECT_EQ(12, charge.GetTitleFont().size);
    EXPECT_TRUE(charge.GetTitleFont().bold);
    EXPECT_EQ(10, time.GetLabelTextFont().size);
    EXPECT_EQ("60", time.GetLabel(3));
}

// The report's chart of a four-minute run: its line runs across the chart, not a fifth of it.
TEST_F(ReportCharts, TheReportsBatteryChartOfAShortRunFillsItsWidth)
{
    const wxDateTime start(1, wxDateTime::Mar, 2026, 9, 0, 0);
    // Nine samples 30 seconds apart cover four minutes, falling by 1 % each.
    for (int i = 0; i <= 8; ++i)
        ASSERT_EQ(0, Measure::InsertBattery(1, 1, 1, start + wxTimeSpan::Seconds(30 * i), 1.0 - 0.01 * i));
    Xml2Document document;
    Xml2Node html(document, "html");
    document.SetRootNode(html);
    Results::BuildBatteryLevelTable(html, 1, 1.0, true);
    const std::string markup = document.ToString(false).utf8_string();
    const size_t src = markup.find("src=\"");
    ASSERT_NE(std::string::npos, src) << markup;
    // The table's img src names a temporary file. It is copied out before RemovePageFiles deletes
    // it.
    const wxString path = wxString::FromUTF8(markup.substr(src + 5, markup.find('"', src + 5) - src - 5));
    const wxString copy = testsupport::ArtifactsDir() + "/battery-chart-short-run.png";
    wxCopyFile(path, copy);
    Results::RemovePageFiles();
    const PngProbe png(copy);
    ASSERT_TRUE(png.Ok());
    int right = 0;
    // Records the rightmost column holding blue, scanning every second row. That column must lie
    // past 85 % of the width.
    for (int x = 0; x < png.Width(); ++x)
        for (int y = 0; y < png.Height(); y += 2)
            if (Blue(png, x, y))
                right = x;
    EXPECT_GT(right, png.Width() * 0.85);
}

TEST_F(ReportCharts, BatteryChartOfTheMainWindowSizeAndItsEdgeCases)
{
    // Seconds are cut before the minutes: 90.9 s lies at 1.5 minutes; NULL reads as 0.
    dbtest::Sql("INSERT INTO measure_battery VALUES (2, 1, 1, '2026-03-01 10:00:00', 0.5),"
                " (2, 1, 1, '2026-03-01 10:01:30', NULL)");
    const std::unique_ptr<Chart> small = Results::BuildBatteryChart(2, 2, 6, 40, 100, 2);
    auto* plot = static_cast<XYPlot*>(small->GetPlot());
    // The serie holds x and y alternately, so two samples give four entries.
    const std::vector<double>& points = plot->GetDataset()->GetSerie(0);
    ASSERT_EQ(4u, points.size());
    EXPECT_DOUBLE_EQ(50, points[1]);
    EXPECT_DOUBLE_EQ(1.5, points[2]);
    EXPECT_DOUBLE_EQ(0, points[3]);
    // With a single iteration there is nothing to mark, as with the last iteration above.
    EXPECT_EQ(0u, plot->GetDataset()->GetMarkerCount());
    EXPECT_EQ(2, plot->GetDataset()->GetRenderer()->GetSeriePen(0).width);
    EXPECT_EQ(wxColour(86, 86, 86), plot->GetVerticalAxis()->GetLabelTextColour());
    EXPECT_EQ(6, plot->GetVerticalAxis()->GetTitleFont().size);
    EXPECT_EQ(5, plot->GetHorizontalAxis()->GetLabelTextFont().size);

    // No samples, one label on a zero-width time axis: axes only, a picture all the same.
    for (int project : {3, 2}) {
        const wxString path = Results::CreateBatteryChart(project, 1, 11, 0, 100, 450, 275, 2);
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(path.EndsWith(".png"));
        EXPECT_TRUE(PngProbe(path).Ok());
        // Removing the file must succeed, which also shows the returned path existed.
        EXPECT_TRUE(wxRemoveFile(path));
    }
}

TEST_F(ReportCharts, LabelColourerAndMarkerOutsideTheAxes)
{
    CustomLabelColourer colourer;
    // Each step checked gets the same light grey.
    for (int step = 0; step < 4; ++step)
        EXPECT_EQ(wxColour(192, 192, 192), colourer.GetColour(step));

    // A marker whose point lies outside either axis draws nothing.
    Samples(1);
    const std::unique_ptr<Chart> chart = Results::BuildBatteryChart(1, 2, 11, 20, 100, 1);
    auto* plot = static_cast<XYPlot*>(chart->GetPlot());
    auto* outside = new CustomMarker(ChartPen{wxColour(255, 0, 0), 2, ChartPenStyle::Solid});
    // The chart was built with 20 where the marker's x is 25, which puts the point outside the
    // time axis.
    outside->SetPoint(25, 50);
    plot->GetDataset()->AddMarker(outside);
    const wxString path = testsupport::ScratchDir() + "/outside.png";
    ASSERT_TRUE(ChartImage::WritePng(*chart, 400, 300, false, path));
    const PngProbe png(path);
    // Every pixel is checked. ASSERT stops at the first red one instead of reporting thousands.
    for (int y = 0; y < png.Height(); ++y)
        for (int x = 0; x < png.Width(); ++x)
            ASSERT_NE(wxColour(255, 0, 0), png.At(x, y)) << x << "," << y;
}

TEST_F(ReportCharts, ScenarioColoursPieAndComparisonCharts)
{
    EXPECT_EQ("#f5a623", Results::GetScenarioColour(1));
    EXPECT_EQ("#737cb3", Results::GetScenarioColour(2));
    EXPECT_EQ("#4ad09a", Results::GetScenarioColour(3));
    EXPECT_EQ("", Results::GetScenarioColour(99));
    dbtest::Sql("UPDATE scenario SET name = 'productivity' WHERE id = 1");
    // The lookup goes by scenario name and is case-sensitive, so the lowercase name loses its
    // colour. The next line restores the seeded name.
    EXPECT_EQ("", Results::GetScenarioColour(1));
    dbtest::Sql("UPDATE scenario SET name = 'Productivity' WHERE id = 1");

    wxArrayString abbreviations;
    abbreviations.Add("PR");
    abbreviations.Add("CR");
    abbreviations.Add("RE");
    const wxString pie = Results::CreatePieChart(abbreviations, {50, 30, 20});
    ASSERT_FALSE(pie.empty());
    wxCopyFile(pie, testsupport::ArtifactsDir() + "/pie-chart.png");
    const PngProbe png(pie);
    EXPECT_EQ(520, png.Width());
    int found[3] = {0, 0, 0};
    const wxColour colours[3] = {wxColour("#f5a623"), wxColour("#737cb3"), wxColour("#4ad09a")};
    // Sampling every third pixel and counting exact colour matches estimates each slice's area: 50
    // > 30 > 20.
    for (int y = 0; y < 520; y += 3)
        for (int x = 0; x < 520; x += 3)
            for (int i = 0; i < 3; ++i)
                found[i] += png.At(x, y) == colours[i];
    // Slices in the order of the abbreviations, as large as their values.
    EXPECT_GT(found[0], found[1]);
    EXPECT_GT(found[1], found[2]);
    EXPECT_GT(found[2], 0);
    // All-NaN values still produce a picture file.
    EXPECT_FALSE(Results::CreatePieChart(abbreviations, {NAN, NAN, NAN}).empty());

    wxArrayString names;
    names.Add("Documents");
    names.Add("");
    // An empty name among the bars must not stop the chart from being written.
    const wxString bars = Results::CreateComparisonChart(names, {150, 2000}, 600, 400, 30, 100, wxColour(255, 255, 255));
    ASSERT_FALSE(bars.empty());
    wxCopyFile(bars, testsupport::ArtifactsDir() + "/comparison-chart.png");
    EXPECT_TRUE(PngProbe(bars).Ok());
}
