/*
 * Checks PdfDoc through the PdfFixture helpers Texts and Ops, which read back a page's recorded
 * drawing operations. It covers content width, page numbering added at Close, and horizontal
 * rules.
 */
#include "PdfFixture.h"

#include "results/PdfDoc.h"

#include <gtest/gtest.h>

using namespace pdftest;

TEST(PdfDoc, ContentWidthOfTheReportSetUpWhateverTheLanguage)
{
    // The width does not depend on the language string, even an empty one, and stays the same
    // after AddPage.
    for (const char* language : {"english", "", "japanese"}) {
        PdfDoc doc(language, 1, "pt", 1);
        EXPECT_EQ(555.3070866141732, doc.GetContentWidth()) << language;
        doc.AddPage();
        EXPECT_EQ(555.3070866141732, doc.GetContentWidth()) << language;
        EXPECT_EQ(language, doc.language);
    }
}

TEST(PdfDoc, SevenPagesNumberedOneToSevenInGreyInTheFontCurrentAtPageEnd)
{
    PdfDoc doc("english", 1, "pt", 1);
    UseReportFonts(doc);
    for (int p = 1; p <= 7; ++p) {
        doc.AddPage();
        doc.SetTextColour(0);
        // "{nb}" is replaced with the page total only when Close runs.
        doc.Cell(0, 12, wxString::Format("content %d of {nb}", p), 0, 1);
        // The fourth page ends in bold 16-point text.
        if (p == 4)
            doc.SetFont("NotoSans", "B", 16);
        // Page five switches back to regular 10-point, so every page except the fourth ends in
        // that font.
        if (p == 5)
            doc.SetFont("NotoSans", "", 10);
    }
    doc.Close();
    ASSERT_EQ(7u, doc.GetPages().size());
    for (size_t p = 0; p < 7; ++p) {
        const std::vector<PdfOp> texts = Texts(doc, p);
        ASSERT_EQ(2u, texts.size());
        EXPECT_EQ("content " + std::to_string(p + 1) + " of 7", texts[0].text);
        EXPECT_EQ((PdfColour{0, 0, 0}), texts[0].colour);
        const PdfOp& number = texts[1];
        EXPECT_EQ(std::to_string(p + 1), number.text);
        EXPECT_EQ((PdfColour{128, 128, 128}), number.colour);
        // The number's midpoint equals the fixed 28.346… plus half the content width, which
        // centres it across the content.
        EXPECT_NEAR(28.34645669291339 + 555.3070866141732 / 2, number.x + number.w / 2, 1e-6);
        EXPECT_EQ(p == 3 ? "notosansB" : "notosans", number.font);
        EXPECT_EQ(p == 3 ? 16 : 10, number.size);
    }
}

TEST(PdfDoc, HorizontalLineSpansTheContentWidthAndKeepsTheLineWidth)
{
    PdfDoc doc("english", 1, "pt", 1);
    doc.AddPage();
    const double width = doc.GetLineWidth();
    doc.DrawHorizontalLine(2.5);
    const std::vector<PdfOp> lines = Ops(doc, 0, PdfOp::Kind::Line);
    ASSERT_EQ(1u, lines.size());
    EXPECT_DOUBLE_EQ(2.5, lines[0].lineWidth);
    EXPECT_DOUBLE_EQ(doc.GetLeftMargin(), lines[0].x);
    // For a line op, w holds the end x: the fixed 612 minus the right margin. The final check
    // shows that drawing at 2.5 restores the previous line width.
    EXPECT_DOUBLE_EQ(612 - doc.GetRightMargin(), lines[0].w);
    EXPECT_DOUBLE_EQ(width, doc.GetLineWidth());
}
