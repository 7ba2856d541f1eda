#include "PdfFixture.h"

#include "pdf/PdfDocument.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace pdftest;

namespace {

// A document whose footer writes the page number the way the report's does.
class NumberedDocument : public PdfDocument {
public:
    NumberedDocument() : PdfDocument(1, "pt", 1) {}
    int footers = 0;
    void Footer() override
    {
        ++footers;
        SetY(-GetBreakMargin() / 2);
        SetTextColour(128);
        Cell(0, 12.0, wxString::Format("%d", PageNo()), 0, 0, PDF_ALIGN_CENTER);
    }
};

}  // namespace

TEST(PdfDocument, LetterPageInPointsHasTheReportsMarginsAndBreakLine)
{
    PdfDocument doc(1, "pt", 1);
    EXPECT_DOUBLE_EQ(612.0, doc.GetPageWidth());
    EXPECT_DOUBLE_EQ(792.0, doc.GetPageHeight());
    EXPECT_DOUBLE_EQ(28.34645669291339, doc.GetLeftMargin());
    EXPECT_DOUBLE_EQ(28.34645669291339, doc.GetRightMargin());
    EXPECT_DOUBLE_EQ(56.69291338582678, doc.GetBreakMargin());
    EXPECT_EQ(555.3070866141732, doc.GetPageWidth() - doc.GetLeftMargin() - doc.GetRightMargin());
    EXPECT_NEAR(735.3070866141732, doc.GetBreakLine(), 1e-9);
    EXPECT_EQ(0, doc.PageNo());
    doc.AddPage();
    EXPECT_EQ(555.3070866141732, doc.GetPageWidth() - doc.GetLeftMargin() - doc.GetRightMargin());
    EXPECT_DOUBLE_EQ(doc.GetLeftMargin(), doc.GetX());
    EXPECT_DOUBLE_EQ(doc.GetTopMargin(), doc.GetY());

    PdfDocument landscape(2, "pt", 1);
    EXPECT_DOUBLE_EQ(792.0, landscape.GetPageWidth());
}

TEST(PdfDocument, FooterRunsOnEveryPageAutomaticAndLastOnesIncludedWithoutLeakingItsGrey)
{
    NumberedDocument doc;
    UseReportFonts(doc);
    doc.AddPage();
    // Enough cells for three pages: the automatic breaks run the footer too.
    for (int i = 0; i < 150; ++i)
        doc.Cell(0, 12.5, wxString::Format("line %d", i), 0, 1);
    doc.Close();
    ASSERT_EQ(3u, doc.GetPages().size());
    EXPECT_EQ(3, doc.footers);
    for (size_t p = 0; p < 3; ++p) {
        const std::vector<PdfOp> texts = Texts(doc, p);
        const PdfOp& number = texts.back();
        EXPECT_EQ(std::to_string(p + 1), number.text);
        EXPECT_EQ((PdfColour{128, 128, 128}), number.colour);
        // Centred across the content width, in a band whose top is 1 cm above the bottom.
        EXPECT_NEAR(28.34645669291339 + 555.3070866141732 / 2, number.x + number.w / 2, 1e-6);
        EXPECT_NEAR(763.6535433070866 + 6 + 3, number.y, 1e-6);
        // Content continues in black after the footer of the page before.
        EXPECT_EQ((PdfColour{0, 0, 0}), texts.front().colour);
        for (const PdfOp& op : texts)
            EXPECT_LE(op.y, 792.0);
    }
    // Rows stop above the break line.
    for (const PdfOp& op : Texts(doc, 0)) {
        if (op.text.rfind("line", 0) == 0) {
            EXPECT_LT(op.y, doc.GetBreakLine());
        }
    }
}

TEST(PdfDocument, PageCountAliasIsReplacedInTextsWhenClosed)
{
    PdfDocument doc(1, "pt", 1);
    UseReportFonts(doc);
    doc.AliasNbPages();
    for (int i = 0; i < 3; ++i) {
        doc.AddPage();
        doc.Cell(0, 12, wxString::Format("Page %d of {nb}", i + 1));
    }
    doc.Close();
    EXPECT_EQ("Page 2 of 3", Texts(doc, 1).front().text);
}

TEST(PdfDocument, LineFeedCellWidthAndFontSelection)
{
    PdfDocument doc(1, "pt", 1);
    UseReportFonts(doc);
    doc.AddPage();
    // A first line feed is one line of 10-point text; later ones the last cell's height.
    const double y0 = doc.GetY();
    doc.Ln();
    EXPECT_DOUBLE_EQ(y0 + 12.5, doc.GetY());
    doc.Cell(100, 20, "x", 0, 0);
    EXPECT_DOUBLE_EQ(doc.GetLeftMargin() + 100, doc.GetX());
    doc.Ln();
    EXPECT_DOUBLE_EQ(y0 + 32.5, doc.GetY());
    EXPECT_DOUBLE_EQ(doc.GetLeftMargin(), doc.GetX());

    // Width 0 reaches the right margin: right-aligned text ends one cell inset before it.
    doc.Cell(0, 12, "right", 0, 1, PDF_ALIGN_RIGHT);
    const PdfOp right = Texts(doc, 0).back();
    EXPECT_NEAR(612 - 28.34645669291339 - 2.834645669291339, right.x + right.w, 1e-6);

    // An unknown face keeps the current one and is logged once.
    testsupport::LogCapture log;
    EXPECT_FALSE(doc.SetFont("Nowhere", "", 14));
    EXPECT_FALSE(doc.SetFont("Nowhere", "", 14));
    EXPECT_EQ("notosans", doc.GetFontKey());
    EXPECT_EQ(10, doc.GetFontSize());
    int lines = 0;
    for (const auto& record : log.Records())
        lines += record.text.find("PdfDocument::SetFont") != std::string::npos;
    EXPECT_EQ(1, lines);
    EXPECT_TRUE(doc.SetFont("", "B", 12));
    EXPECT_EQ("notosansB", doc.GetFontKey());
    EXPECT_GT(doc.GetStringWidth("Battery"), 0);
}

TEST(PdfDocument, FontDefinitionsThatCannotBeUsedAreRefused)
{
    const std::string dir = testsupport::MakeTempDir("fonts");
    testsupport::WriteFile(dir + "/missing-file.xml", "<pdf-font family=\"Noto Sans\" file=\"nowhere.ttf\"/>");
    testsupport::WriteFile(dir + "/not-a-font.xml", "<other/>");
    testsupport::WriteFile(dir + "/broken.xml", "<pdf-font family=");
    PdfDocument doc(1, "pt", 1);
    testsupport::LogCapture log;
    for (const char* name : {"missing-file.xml", "not-a-font.xml", "broken.xml", "absent.xml"})
        EXPECT_FALSE(doc.AddFont("X", "", dir + "/" + name)) << name;
    EXPECT_TRUE(log.Contains("PdfFontSet::AddFont"));
    EXPECT_FALSE(doc.Fonts().Has("x"));
}
