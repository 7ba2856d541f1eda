/*
 * Renders charts to PNG files and reads the pixels back with PngProbe, to check that lines, grid,
 * bars and pie slices land where the axes map their values. Each test builds a plot with axes and
 * datasets, wraps it in a Chart and writes the image through ChartImage. It then converts data
 * values to pixel positions with the axes' ToGraphics, using the plot's data area read after the
 * image is written. Some images are copied to the artifacts folder for a human to look at. The
 * last test checks that writing under a missing folder fails and is logged.
 */
#include "PngProbe.h"

#include "chart/BarPlot.h"
#include "chart/CategoryAxis.h"
#include "chart/Chart.h"
#include "chart/ChartImage.h"
#include "chart/NumberAxis.h"
#include "chart/PiePlot.h"
#include "chart/XYPlot.h"
#include "support/TestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/gdicmn.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cmath>

namespace {

// Each axis has fixed bounds from 0 to max, shows `labels` labels, uses integer values, and gets a
// title chosen by its side.
NumberAxis* MakeAxis(AxisLocation location, double max, int labels)
{
    auto* axis = new NumberAxis(location);
    axis->SetFixedBounds(0, max);
    axis->SetLabelCount(labels);
    axis->IntegerValues();
    axis->SetTitle(location == AXIS_LEFT ? "Charge (%)" : "Time (minutes)");
    return axis;
}

}  // namespace

TEST(Chart, LineSeriesAndGridLandWhereTheAxesMapTheirValues)
{
    const wxColour blue(2, 161, 254);
    auto* plot = new XYPlot();
    auto* dataset = new XYSimpleDataset();
    // Flat x,y pairs, so the count of 3 passed below gives the points (0,0), (50,100) and
    // (100,50).
    const double points[] = {0, 0, 50, 100, 100, 50};
    dataset->AddSerie(points, 3);
    auto* renderer = new XYLineRenderer();
    renderer->SetSeriePen(0, ChartPen{blue, 4, ChartPenStyle::Solid});
    dataset->SetRenderer(renderer);
    plot->AddDataset(dataset);
    plot->SetDataBackground(new FillAreaDraw(*wxWHITE, *wxWHITE));
    NumberAxis* left = MakeAxis(AXIS_LEFT, 100, 5);
    // As the checks below show, the first margin sits at the axis' 0 end (the bottom of the area)
    // and the second at its 100 end (the top). On the time axis, (0, 20) puts 0 at the left edge
    // and 100 twenty pixels in from the right.
    left->SetMargins(20, 5);
    plot->AddAxis(left);
    NumberAxis* bottom = MakeAxis(AXIS_BOTTOM, 100, 3);
    bottom->SetMargins(0, 20);
    plot->AddAxis(bottom);
    plot->SetDrawGrid(true, false);
    Chart chart(plot, wxString());
    chart.SetBackground(new FillAreaDraw(*wxWHITE, *wxWHITE));

    const wxString path = ChartImage::WriteTempPng(chart, 400, 300, true);
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(path.EndsWith(".png"));
    wxCopyFile(path, testsupport::ArtifactsDir() + "/chart-line.png");
    const PngProbe png(path);
    ASSERT_TRUE(png.Ok());
    EXPECT_EQ(400, png.Width());
    // The data area is read after the image is written, so it matches what was drawn.
    const ChartRect area = plot->GetDataArea();
    // Margins in pixels at each end of each axis.
    EXPECT_DOUBLE_EQ(area.Bottom() - 20, left->ToGraphics(0, area.y, area.h));
    EXPECT_DOUBLE_EQ(area.y + 5, left->ToGraphics(100, area.y, area.h));
    EXPECT_DOUBLE_EQ(area.Right() - 20, bottom->ToGraphics(100, area.x, area.w));
    for (int i = 0; i < 3; ++i) {
        const double x = bottom->ToGraphics(points[2 * i], area.x, area.w);
        const double y = left->ToGraphics(points[2 * i + 1], area.y, area.h);
        // Near's default radius of 3 pixels absorbs antialiasing and the 4-pixel pen width.
        EXPECT_TRUE(png.Near(x, y, blue)) << "point " << i;
    }
    // Half-way between the first two points, on the line; well away from it, white.
    EXPECT_TRUE(png.Near(bottom->ToGraphics(25, area.x, area.w), left->ToGraphics(50, area.y, area.h), blue));
    // At x=75, the segment from (50,100) to (100,50) is at 75, far above value 10.
    EXPECT_EQ(*wxWHITE, png.At(bottom->ToGraphics(75, area.x, area.w), left->ToGraphics(10, area.y, area.h)));
    // A grid line across the data area at the 25 % label, and none for the time axis.
    const double grid = left->ToGraphics(25, area.y, area.h);
    // The probe is 90 % of the way across, where the data line is at 60, so the grey it finds at
    // 25 can only be grid. A radius of 1 keeps the probe tight.
    EXPECT_TRUE(png.Near(area.x + area.w * 0.9, grid, wxColour(192, 192, 192), 1));
    // A vertical grid line at the time label 50 would pass this point.
    EXPECT_FALSE(png.Near(bottom->ToGraphics(50, area.x, area.w), left->ToGraphics(5, area.y, area.h), wxColour(192, 192, 192), 1));
    // Five labels on 0..100 read 0, 25, 50, 75 and 100, so label 1 is "25".
    EXPECT_EQ("25", left->GetLabel(1));
    EXPECT_TRUE(left->IsVisible(100));
    // The upper bound itself is visible; 100.5, just past it, is not.
    EXPECT_FALSE(left->IsVisible(100.5));
}

TEST(Chart, EmptyRangeAndNoDataStillDrawAxes)
{
    auto* plot = new XYPlot();
    plot->AddDataset(new XYSimpleDataset());
    plot->AddAxis(MakeAxis(AXIS_LEFT, 100, 11));
    // A time range of zero width, from 0 to 0, with a single label.
    NumberAxis* time = MakeAxis(AXIS_BOTTOM, 0, 1);
    plot->AddAxis(time);
    Chart chart(plot, wxString());
    const wxString path = ChartImage::WriteTempPng(chart, 200, 150, true);
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(PngProbe(path).Ok());
    // With no margins, value 0 on the zero-width range maps to the start of the span, 10.
    EXPECT_DOUBLE_EQ(10, time->ToGraphics(0, 10, 100));
    EXPECT_EQ(1, time->GetLabelCount());
    EXPECT_EQ("0", time->GetLabel(0));
}

TEST(Chart, GroupedBarsStandAtTheirCategoriesInTheirSeriesColours)
{
    const wxColour thisSystem(0, 112, 192);
    const wxColour calibration(192, 0, 0);
    const wxString names[] = {"Docs", "Photos"};
    auto* dataset = new CategorySimpleDataset(names, 2);
    const double ours[] = {150, 400};
    const double reference[] = {100, 100};
    dataset->AddSerie("This System", ours, 2);
    dataset->AddSerie("Calibration", reference, 2);
    auto* renderer = new BarRenderer(new NormalBarType(25, 0, 0.0));
    renderer->SetBarDraw(0, new FillAreaDraw(thisSystem, thisSystem));
    renderer->SetBarDraw(1, new FillAreaDraw(calibration, calibration));
    dataset->SetRenderer(renderer);
    auto* plot = new BarPlot();
    NumberAxis* values = MakeAxis(AXIS_LEFT, 500, 2);
    values->SetMargins(20, 0);
    plot->AddAxis(values);
    auto* categories = new CategoryAxis(AXIS_BOTTOM);
    categories->SetMargins(20, 60);
    plot->AddAxis(categories);
    plot->AddDataset(dataset);
    plot->SetLegend(new Legend(wxCENTER, wxRIGHT, new FillAreaDraw(*wxWHITE, *wxWHITE), 2, 2));
    Chart chart(plot, wxString());
    const wxString path = ChartImage::WriteTempPng(chart, 500, 300, false);
    wxCopyFile(path, testsupport::ArtifactsDir() + "/chart-bars.png");
    const PngProbe png(path);
    ASSERT_TRUE(png.Ok());
    const ChartRect area = plot->GetDataArea();
    for (int c = 0; c < 2; ++c) {
        const double centre = categories->ToGraphics(c, area.x, area.w);
        const double low = values->ToGraphics(50, area.y, area.h);
        // Value 50 lies below every bar's top. Probing 12 pixels on each side of the category
        // centre finds the first series on the left and the second on the right.
        EXPECT_EQ(thisSystem, png.At(centre - 12, low)) << c;
        EXPECT_EQ(calibration, png.At(centre + 12, low)) << c;
    }
    // The second category's own bar reaches 400, the calibration bar only 100.
    const double centre = categories->ToGraphics(1, area.x, area.w);
    // For "Photos", 390 is inside the 400 bar. The calibration bar stops at 100, so at 110 its
    // colour is absent.
    EXPECT_EQ(thisSystem, png.At(centre - 12, values->ToGraphics(390, area.y, area.h)));
    EXPECT_NE(calibration, png.At(centre + 12, values->ToGraphics(110, area.y, area.h)));
    EXPECT_EQ("Photos", categories->GetLabel(1));
}

TEST(Chart, PieSlicesTakeTheSchemeColoursAndNonsenseValuesLeaveItEmpty)
{
    // The third entry is an invalid colour, used for the "XX" slice.
    const wxColour colours[] = {wxColour("#f5a623"), wxColour("#737cb3"), wxColour()};
    const wxString names[] = {"PR", "CR", "XX"};
    struct Case {
        std::vector<double> values;
        bool slices;
    };
    // 50/25/25 draws all three slices. NaN/0/-1 and all zeros are expected to draw no slice
    // colours, and not even grey.
    for (const Case& c : {Case{{50, 25, 25}, true}, Case{{NAN, 0, -1}, false}, Case{{0, 0, 0}, false}}) {
        auto* dataset = new CategorySimpleDataset(names, 3);
        dataset->AddSerie("Serie 1", c.values.data(), 3);
        auto* plot = new PiePlot();
        plot->SetColorScheme(ColorScheme(colours, 3));
        plot->SetOutlinePen(ChartPen{wxColour(0, 0, 0), 1, ChartPenStyle::Transparent});
        plot->SetDataset(dataset);
        plot->SetBackground(new FillAreaDraw(wxColour(239, 239, 239), wxColour(239, 239, 239)));
        plot->SetLegend(new Legend(wxCENTER, wxRIGHT, new FillAreaDraw(ChartPen{wxColour(0, 0, 0), 1, ChartPenStyle::Transparent}, wxColour()), 4, 8));
        Chart chart(plot, wxString());
        const wxString path = ChartImage::WriteTempPng(chart, 520, 520, true);
        // Only the picture that has slices is kept as an artifact.
        if (c.slices)
            wxCopyFile(path, testsupport::ArtifactsDir() + "/chart-pie.png");
        const PngProbe png(path);
        ASSERT_TRUE(png.Ok());
        // Scan the picture's left part (the pie) for the slice colours.
        bool orange = false;
        bool purple = false;
        bool grey = false;
        // Samples every fourth pixel in each direction over x below 380. A quarter-pie slice
        // covers many of these sample points.
        for (int y = 0; y < 520; y += 4)
            for (int x = 0; x < 380; x += 4) {
                const wxColour at = png.At(x, y);
                orange |= at == colours[0];
                purple |= at == colours[1];
                grey |= at == wxColour(160, 160, 160);
            }
        EXPECT_EQ(c.slices, orange);
        EXPECT_EQ(c.slices, purple);
        // A slice without a valid colour is drawn grey.
        EXPECT_EQ(c.slices, grey);
    }
}

TEST(Chart, AnUnwritablePathGivesNoFile)
{
    Chart chart(new XYPlot(), wxString());
    testsupport::LogCapture log;
    // The folder "no/such" does not exist, so writing fails. The captured log must name the
    // failing function.
    EXPECT_FALSE(ChartImage::WritePng(chart, 10, 10, true, testsupport::ScratchDir() + "/no/such/chart.png"));
    EXPECT_TRUE(log.Contains("ChartImage::WritePng"));
}
