/*
 * Lays out two framed report pages with a battery chart built from thirty samples. It then checks
 * the display list before saving: the logos, the band colours and the size of the chart picture.
 * The saved PDF is checked, read back as text and rendered with the external qpdf, pdftotext and
 * pdftoppm tools, so these tools must be on the path.
 */
#include "DatabaseFixture.h"
#include "PdfFixture.h"
#include "ReportSample.h"

#include "database/Measure.h"
#include "results/PdfDoc.h"
#include "results/ReportCharts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

using namespace pdftest;

namespace {

class ReportPage : public dbtest::SeededDatabase {};

}  // namespace

TEST_F(ReportPage, FramedPagesWithAChartSaveAndRenderAsTheyAreLaidOut)
{
    const wxDateTime start(1, wxDateTime::Mar, 2026, 9, 0, 0);
    // Thirty samples twelve minutes apart, spread over iterations 1 to 3 by i / 10, with the
    // charge falling 0.03 per sample from 1.0 down to 0.13.
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(0, Measure::InsertBattery(1, 1, 1 + i / 10, start + wxTimeSpan::Minutes(12 * i), 1.0 - 0.03 * i));
    // The returned path names the chart image file, which is removed at the end of the test.
    const wxString chart = Results::CreateBatteryChart(1, 20, 11, 380, 100, 960, 720, 1);
    ASSERT_FALSE(chart.empty());

    PdfDoc doc("english", 1, "pt", 1);
    reportsample::Prepare(doc);
    doc.SetTitle("Halvren Sorvane 25 - Lab Results");
    ASSERT_TRUE(doc.SetProtection(0x814, "", ""));
    reportsample::WritePages(doc, 2, {chart});
    const std::string xml = testsupport::WriteFile(testsupport::ScratchDir() + "/results.xml", "<results/>\n");
    ASSERT_TRUE(doc.AttachFile(xml, "results.xml", ""));

    // The header band opens each page with the two logos; the footer band and the page
    // number close it.
    for (size_t p = 0; p < 2; ++p) {
        const std::vector<PdfOp> pictures = Ops(doc, p, PdfOp::Kind::Image);
        ASSERT_GE(pictures.size(), 2u);
        EXPECT_NE(std::string::npos, pictures[0].text.find("/halvren_new.png"));
        // The left logo sits 10 below the top margin, which matches the header's cellspacing 5
        // plus cellpadding 5.
        EXPECT_NEAR(doc.GetTopMargin() + 10, pictures[0].y, 1e-6);
        EXPECT_NE(std::string::npos, pictures[1].text.find("/Sorvane25.png"));
        EXPECT_DOUBLE_EQ(15, pictures[1].h);
        const std::vector<PdfOp> rects = Ops(doc, p, PdfOp::Kind::Rect);
        EXPECT_EQ((PdfColour{0xe5, 0xf4, 0xff}), rects.front().colour);
        EXPECT_EQ((PdfColour{0xe5, 0xf4, 0xff}), rects.back().colour);
        // The footer band has to end above the break line.
        EXPECT_LT(rects.back().y + rects.back().h, doc.GetBreakLine());
    }
    const std::vector<PdfOp> chartPicture = Ops(doc, 0, PdfOp::Kind::Image);
    // Page 0 holds the two logos and then the chart, in that order.
    ASSERT_EQ(3u, chartPicture.size());
    // A width of 528 and a height of 396 keep the 4:3 proportions of the chart's 960 by 720.
    EXPECT_DOUBLE_EQ(528, chartPicture[2].w);
    EXPECT_DOUBLE_EQ(396, chartPicture[2].h);

    const std::string pdf = testsupport::ScratchDir() + "/report.pdf";
    ASSERT_TRUE(doc.SaveAsFile(pdf));
    int status = -1;
    // The tool's exit status lands in status, and qpdf --check returns 0 when it finds no errors.
    RunTool("qpdf --check '" + pdf + "'", &status);
    EXPECT_EQ(0, status);
    const std::string text = RunTool("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(std::string::npos, text.find("Iteration 12")) << text;
    // The outside text comes back literally, with its ampersand, quotes and angle brackets.
    EXPECT_NE(std::string::npos, text.find("R&D notebook \"Lab 3\" <prototype>")) << text;
    const std::string prefix = testsupport::ArtifactsDir() + "/report-page";
    // Renders at 72 dpi into the artifacts folder, where pdftoppm names the first page
    // prefix-1.png.
    RunTool("pdftoppm -r 72 -png '" + pdf + "' '" + prefix + "'", &status);
    EXPECT_EQ(0, status);
    EXPECT_TRUE(wxFileExists(prefix + "-1.png"));
    wxRemoveFile(chart);
}
