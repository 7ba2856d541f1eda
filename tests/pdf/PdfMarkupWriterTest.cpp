#include "PdfFixture.h"

#include "pdf/PdfDocument.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace pdftest;

namespace {

constexpr double kLeft = 28.34645669291339;
constexpr double kContent = 555.3070866141732;

// A letter page in points with the report's fonts, a page open and nothing on it.
class MarkupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseReportFonts(doc);
        doc.AddPage();
        top = doc.GetY();
    }
    std::vector<PdfOp> Rects(size_t page = 0) const { return Ops(doc, page, PdfOp::Kind::Rect); }
    std::vector<PdfOp> Pictures(size_t page = 0) const { return Ops(doc, page, PdfOp::Kind::Image); }

    PdfDocument doc{1, "pt", 1};
    double top = 0;
};

// One row of empty coloured cells, so that each cell's rectangle shows its column.
std::string ColouredRow(int cells)
{
    std::string row = "<tr>";
    for (int i = 0; i < cells; ++i)
        row += "<td bgcolor=\"#0000" + std::string(i % 2 ? "ff" : "80") + "\"/>";
    return row + "</tr>";
}

}  // namespace

TEST_F(MarkupTest, ColumnsTakeDeclaredWidthsShareTheRestAndShrinkWhenTooWide)
{
    struct Case {
        const char* cols;
        const char* tableWidth;
        int cells;
        std::vector<double> widths;
    };
    const std::vector<Case> cases = {
        // Two declared, two sharing what the table's 500 leaves.
        {"<col width=\"100\"/><col width=\"200\"/>", "500", 4, {100, 200, 100, 100}},
        // None declared: the table's width shared equally.
        {"", "300", 3, {100, 100, 100}},
        // Declared beyond the content width: scaled down together.
        {"<col width=\"400\"/><col width=\"400\"/>", "555", 2, {kContent / 2, kContent / 2}},
        // A span counts as that many columns.
        {"<col width=\"50\" span=\"2\"/>", "555", 2, {50, 50}},
    };
    for (const Case& c : cases) {
        PdfDocument one(1, "pt", 1);
        UseReportFonts(one);
        one.AddPage();
        one.WriteXml(std::string("<table border=\"0\" cellpadding=\"1\" width=\"") + c.tableWidth + "\"><colgroup>" + c.cols
                     + "</colgroup><tbody>" + ColouredRow(c.cells) + "</tbody></table>");
        const std::vector<PdfOp> rects = Ops(one, 0, PdfOp::Kind::Rect);
        ASSERT_EQ(c.widths.size(), rects.size()) << c.cols;
        double x = kLeft;
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_NEAR(c.widths[i], rects[i].w, 1e-6) << c.cols << " column " << i;
            EXPECT_NEAR(x, rects[i].x, 1e-6) << c.cols << " column " << i;
            x += rects[i].w;
        }
    }
}

TEST_F(MarkupTest, EmptyAndBlankCellsAreTwoPaddingsHighAndTablesStackWithoutGaps)
{
    doc.WriteXml("<table cellpadding=\"5\" width=\"555\"><tbody><tr><td bgcolor=\"#ffffff\"/></tr>"
                 "<tr><td bgcolor=\"#e5f4ff\">   </td></tr></tbody></table>"
                 "<table cellpadding=\"1\" width=\"555\"><tbody><tr><td bgcolor=\"#ecf0f1\"></td></tr></tbody></table>");
    const std::vector<PdfOp> rects = Rects();
    ASSERT_EQ(3u, rects.size());
    EXPECT_DOUBLE_EQ(10, rects[0].h);
    EXPECT_DOUBLE_EQ(top, rects[0].y);
    EXPECT_DOUBLE_EQ(10, rects[1].h);
    EXPECT_DOUBLE_EQ(top + 10, rects[1].y);
    EXPECT_DOUBLE_EQ(2, rects[2].h);
    EXPECT_DOUBLE_EQ(top + 20, rects[2].y);
    EXPECT_TRUE(Texts(doc, 0).empty());
    EXPECT_DOUBLE_EQ(top + 22, doc.GetY());
    EXPECT_DOUBLE_EQ(kLeft, doc.GetX());
    // A line break between tables is one line of the current font.
    doc.WriteXml("<br/>");
    EXPECT_DOUBLE_EQ(top + 22 + 12.5, doc.GetY());
}

TEST_F(MarkupTest, TextWrapsAtSpacesInsideItsCellAndKeepsLeadingSpaces)
{
    doc.WriteXml("<table cellpadding=\"5\"><colgroup><col width=\"110\"/><col width=\"300\"/></colgroup><tbody><tr>"
                 "<td>The battery ran down over several iterations of the workloads</td>"
                 "<td>  Iteration 2</td></tr>"
                 "<tr><td>Supercalifragilisticexpialidocious</td><td/></tr></tbody></table>");
    const std::vector<PdfOp> texts = Texts(doc, 0);
    std::vector<PdfOp> first;
    std::copy_if(texts.begin(), texts.end(), std::back_inserter(first),
                 [](const PdfOp& op) { return op.x < kLeft + 110; });
    ASSERT_GE(first.size(), 5u);
    double lastY = 0;
    std::string joined;
    for (const PdfOp& op : first) {
        EXPECT_GE(op.x, kLeft + 5 - 1e-6);
        EXPECT_LE(op.x + op.w, kLeft + 105 + 1e-6) << op.text;
        EXPECT_GT(op.y, lastY);
        lastY = op.y;
        joined += op.text;
    }
    // Every word is there; the long one is broken between characters.
    EXPECT_NE(std::string::npos, joined.find("The battery"));
    EXPECT_NE(std::string::npos, joined.find("workloads"));
    EXPECT_NE(std::string::npos, joined.find("Supercali"));
    for (const PdfOp& op : first)
        EXPECT_NE("Supercalifragilisticexpialidocious", op.text);
    const auto iteration = std::find_if(texts.begin(), texts.end(), [](const PdfOp& op) { return op.text.find("Iteration") != std::string::npos; });
    ASSERT_NE(texts.end(), iteration);
    EXPECT_EQ("  Iteration 2", iteration->text);
    EXPECT_EQ("notosans", iteration->font);
}

// A long compound word with soft hyphens breaks at the last one that fits, shown as a hyphen
// there; a soft hyphen where the word does not break is not shown.
TEST_F(MarkupTest, LongWordsBreakAtTheirSoftHyphens)
{
    doc.WriteXml(wxString::FromUTF8("<table cellpadding=\"5\"><colgroup><col width=\"100\"/></colgroup><tbody>"
                                    "<tr><td>Gesamt\u00adenergie\u00adverbrauch</td></tr>"
                                    "<tr><td>Kali\u00adbrierung</td></tr></tbody></table>"));
    std::vector<std::string> texts;
    for (const PdfOp& op : Texts(doc, 0))
        texts.push_back(op.text);
    EXPECT_EQ((std::vector<std::string>{"Gesamtenergie-", "verbrauch", "Kalibrierung"}), texts);
}

// Chinese and Japanese break between their characters, as far as each line holds, but never
// before a closing sign nor after an opening one; Latin words among them stay whole.
TEST_F(MarkupTest, ChineseAndJapaneseBreakBetweenCharactersButNotBeforeTheirClosingSigns)
{
    PdfDocument cjk{1, "pt", 1};
    UseReportFonts(cjk, true);
    cjk.AddPage();
    const std::string paragraph = "Sorvane 25のすべての結果は、同じワークロード、同じ設定、同じルールのもとで"
                                  "得られるため「公平」に比較できます。";
    cjk.SetFont("NotoSansCJKjp", "", 10);
    cjk.WriteXml(wxString::FromUTF8("<table cellpadding=\"5\"><colgroup><col width=\"120\"/></colgroup><tbody><tr><td>"
                                    + paragraph + "</td></tr></tbody></table>"));
    const std::vector<PdfOp> lines = Texts(cjk, 0);
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (const PdfOp& op : lines) {
        SCOPED_TRACE(op.text);
        EXPECT_LE(op.x + op.w, kLeft + 115 + 1e-6);
        for (const char* closing : {"、", "。", "」"})
            EXPECT_NE(0u, op.text.rfind(closing, 0));
        EXPECT_NE(op.text.size() - 3, op.text.rfind("「"));
        joined += op.text;
    }
    // The first line is filled: the product name and what follows it share it.
    EXPECT_EQ(0u, lines.front().text.rfind("Sorvane 25の", 0)) << lines.front().text;
    EXPECT_EQ(paragraph, joined);
}

TEST_F(MarkupTest, CellsAlignAndCentreVerticallyOnTheirBackgrounds)
{
    doc.WriteXml("<table cellpadding=\"5\" width=\"400\"><tbody><tr>"
                 "<td bgcolor=\"#ff0000\"><font size=\"20\">Big</font><br/>two</td>"
                 "<td valign=\"center\" align=\"right\" bgcolor=\"#00ff00\"><b>mid</b></td>"
                 "<td align=\"center\"><font color=\"#58595b\">top</font></td></tr></tbody></table>");
    const std::vector<PdfOp> rects = Rects();
    ASSERT_EQ(2u, rects.size());
    // The row is as high as its tallest cell: a 25-point and a 12.5-point line and padding.
    EXPECT_NEAR(25 + 12.5 + 10, rects[0].h, 1e-6);
    EXPECT_EQ((PdfColour{255, 0, 0}), rects[0].colour);
    EXPECT_DOUBLE_EQ(rects[0].h, rects[1].h);
    const std::vector<PdfOp> texts = Texts(doc, 0);
    ASSERT_EQ(4u, texts.size());
    const PdfOp& mid = texts[2];
    EXPECT_EQ("mid", mid.text);
    EXPECT_EQ("notosansB", mid.font);
    // Centred: its 12.5-point line sits in the middle of the row.
    EXPECT_NEAR(top + (rects[0].h - 12.5) / 2 + 6.25 + 3, mid.y, 1e-6);
    EXPECT_NEAR(rects[1].x + rects[1].w - 5, mid.x + mid.w, 1e-6);
    const PdfOp& topText = texts[3];
    EXPECT_EQ((PdfColour{0x58, 0x59, 0x5b}), topText.colour);
    EXPECT_NEAR(top + 5 + 6.25 + 3, topText.y, 1e-6);
    EXPECT_NEAR(kLeft + 400 * 5 / 6.0, topText.x + topText.w / 2, 1e-6);
}

TEST_F(MarkupTest, RowSpansAndANestedTableInASpannedCell)
{
    doc.WriteXml("<table cellpadding=\"1\" width=\"300\"><tbody>"
                 "<tr><td rowspan=\"2\" bgcolor=\"#ff0000\">tall</td><td bgcolor=\"#00ff00\">a</td></tr>"
                 "<tr><td bgcolor=\"#0000ff\">b</td></tr>"
                 "<tr><td colspan=\"2\" bgcolor=\"#000000\">"
                 "<table cellpadding=\"5\" width=\"200\"><tbody><tr><td bgcolor=\"#ffff00\">in</td><td bgcolor=\"#00ffff\"/></tr></tbody></table>"
                 "</td></tr></tbody></table>");
    const std::vector<PdfOp> rects = Rects();
    ASSERT_EQ(6u, rects.size());
    const PdfOp& tall = rects[0];
    EXPECT_NEAR(rects[1].h + rects[2].h, tall.h, 1e-6);
    EXPECT_NEAR(rects[1].y + rects[1].h, rects[2].y, 1e-6);
    const PdfOp& spanned = rects[3];
    EXPECT_NEAR(300, spanned.w, 1e-6);
    EXPECT_NEAR(tall.y + tall.h, spanned.y, 1e-6);
    // The nested table's cells lie inside the spanned cell, one padding in, and share its 200.
    for (size_t i = 4; i < 6; ++i) {
        EXPECT_GE(rects[i].x, spanned.x + 1 - 1e-6);
        EXPECT_LE(rects[i].y + rects[i].h, spanned.y + spanned.h - 1 + 1e-6);
        EXPECT_NEAR(100, rects[i].w, 1e-6);
    }
    EXPECT_NEAR(12.5 + 10 + 2, spanned.h, 1e-6);
}

TEST_F(MarkupTest, LongTableBreaksBetweenRowsWithTheFooterOnEveryPage)
{
    class Footed : public PdfDocument {
    public:
        Footed() : PdfDocument(1, "pt", 1) {}
        void Footer() override
        {
            SetY(-GetBreakMargin() / 2);
            Cell(0, 12.0, wxString::Format("%d", PageNo()), 0, 0, PDF_ALIGN_CENTER);
        }
    } footed;
    UseReportFonts(footed);
    footed.AddPage();
    std::string markup = "<table cellpadding=\"5\" width=\"555\"><tbody>";
    for (int i = 1; i <= 60; ++i)
        markup += "<tr><td bgcolor=\"#ecf0f1\">row " + std::to_string(i) + "</td></tr>";
    markup += "</tbody></table>";
    footed.WriteXml(markup);
    footed.Close();
    // 22.5 points a row, 31 rows a page.
    ASSERT_EQ(2u, footed.GetPages().size());
    for (size_t p = 0; p < 2; ++p) {
        const std::vector<PdfOp> rects = Ops(footed, p, PdfOp::Kind::Rect);
        ASSERT_FALSE(rects.empty());
        EXPECT_NEAR(footed.GetTopMargin(), rects.front().y, 1e-6);
        for (const PdfOp& r : rects)
            EXPECT_LE(r.y + r.h, footed.GetBreakLine() + 1e-6);
        EXPECT_EQ(std::to_string(p + 1), Texts(footed, p).back().text);
    }
    EXPECT_EQ("row 32", Texts(footed, 1).front().text);
}

TEST_F(MarkupTest, PicturesKeepTheirAspectAndAlignInTheirCells)
{
    const std::string png = WritePng(testsupport::ScratchDir() + "/logo.png", 200, 100, 0x3366cc);
    doc.WriteXml("<table cellpadding=\"5\" width=\"555\"><colgroup><col width=\"333\"/><col width=\"222\"/></colgroup><tbody><tr>"
                 "<td valign=\"center\" align=\"left\"><img src=\"" + png + "\" height=\"27\" width=\"119\"/></td>"
                 "<td valign=\"center\" align=\"right\"><img src=\"" + png + "\" height=\"15\"/></td></tr>"
                 "<tr><td colspan=\"2\" align=\"center\"><img src=\"" + png + "\" align=\"center\"/></td></tr>"
                 "<tr><td><img src=\"" + testsupport::ScratchDir() + "/none.png\"/></td></tr></tbody></table>");
    const std::vector<PdfOp> pictures = Pictures();
    ASSERT_EQ(3u, pictures.size());
    EXPECT_DOUBLE_EQ(119, pictures[0].w);
    EXPECT_DOUBLE_EQ(27, pictures[0].h);
    EXPECT_NEAR(kLeft + 5, pictures[0].x, 1e-6);
    EXPECT_DOUBLE_EQ(30, pictures[1].w);
    EXPECT_DOUBLE_EQ(15, pictures[1].h);
    EXPECT_NEAR(kLeft + 555 - 5, pictures[1].x + pictures[1].w, 1e-6);
    // Vertically centred against the taller picture of its row.
    EXPECT_NEAR(pictures[0].y + 6, pictures[1].y, 1e-6);
    // Natural size, one pixel a point, centred.
    EXPECT_DOUBLE_EQ(200, pictures[2].w);
    EXPECT_NEAR(kLeft + 555 / 2.0, pictures[2].x + 100, 1e-6);
}

TEST_F(MarkupTest, UnknownElementsAreSkippedWithTheirContentAndIllFormedMarkupWritesNothing)
{
    doc.WriteXml("<html/><table cellpadding=\"1\"><tbody><tr><td text-align=\"center\">shown<blink>hidden</blink></td></tr>"
                 "<br/></tbody></table><h2>Energy Consumption</h2><font size=\"12\">R&amp;D &lt;lab&gt;</font>");
    const std::string text = PageText(doc, 0);
    EXPECT_EQ("shown Energy Consumption R&D <lab>", text);
    const std::vector<PdfOp> texts = Texts(doc, 0);
    EXPECT_EQ("notosansB", texts[1].font);
    EXPECT_EQ(14, texts[1].size);
    EXPECT_EQ(12, texts[2].size);

    const size_t before = doc.GetPages()[0].ops.size();
    const double y = doc.GetY();
    testsupport::LogCapture log;
    for (const char* bad : {"<table><tr><td>open", "<td>R&D</td>", "<td>&nbsp;</td>"}) {
        doc.WriteXml(bad);
        EXPECT_EQ(before, doc.GetPages()[0].ops.size()) << bad;
        EXPECT_EQ(y, doc.GetY()) << bad;
    }
    EXPECT_TRUE(log.Contains("PdfMarkupWriter::Write"));
}

TEST_F(MarkupTest, TopLevelTextFlowsFromTheCurrentPositionAndBoldFallsBackToRegular)
{
    doc.SetFont("Halvren-Regular", "", 10);
    doc.Cell(50, 12.5, "", 0, 0);
    doc.WriteXml("<font size=\"10\">after the cell</font>");
    const PdfOp first = Texts(doc, 0).front();
    EXPECT_NEAR(kLeft + 50, first.x, 1e-6);
    // The maker's face brings its own bold; a face registered without one prints regular.
    doc.WriteXml("<br/><b>bold</b>");
    EXPECT_EQ("halvren-regularB", Texts(doc, 0).back().font);
    PdfDocument plain(1, "pt", 1);
    ASSERT_TRUE(plain.AddFont("Plain", "", FontsDir() + "/NotoSans-Regular.xml"));
    plain.SetFont("Plain", "", 10);
    plain.WriteXml("<b>bold</b>");
    EXPECT_EQ("plain", Texts(plain, 0).back().font);
}

TEST_F(MarkupTest, CellSpacingLeavesTheTablesColourAroundAndBetweenItsCells)
{
    doc.WriteXml("<table cellspacing=\"5\" cellpadding=\"5\" bgcolor=\"#e5f4ff\" width=\"555\"><colgroup>"
                 "<col width=\"333\"/><col width=\"222\"/></colgroup><tbody>"
                 "<tr><td bgcolor=\"#ff0000\"/><td bgcolor=\"#00ff00\"/></tr>"
                 "<tr><td bgcolor=\"#0000ff\" colspan=\"2\"/></tr></tbody></table>");
    const std::vector<PdfOp> rects = Rects();
    ASSERT_EQ(5u, rects.size());
    // The table's colour under each row: the first with a spacing above and below it.
    EXPECT_EQ((PdfColour{0xe5, 0xf4, 0xff}), rects[0].colour);
    EXPECT_NEAR(kContent, rects[0].w, 1e-6);
    EXPECT_NEAR(5 + 10 + 5, rects[0].h, 1e-6);
    EXPECT_EQ((PdfColour{0xe5, 0xf4, 0xff}), rects[3].colour);
    EXPECT_NEAR(10 + 5, rects[3].h, 1e-6);
    // The declared columns shrink to leave room for the spacing; a span covers the gap.
    const double room = kContent - 15;
    EXPECT_NEAR(kLeft + 5, rects[1].x, 1e-6);
    EXPECT_NEAR(top + 5, rects[1].y, 1e-6);
    EXPECT_NEAR(room * 333 / 555, rects[1].w, 1e-6);
    EXPECT_NEAR(rects[1].x + rects[1].w + 5, rects[2].x, 1e-6);
    EXPECT_NEAR(top + 20, rects[4].y, 1e-6);
    EXPECT_NEAR(room + 5, rects[4].w, 1e-6);
    EXPECT_NEAR(top + 35, doc.GetY(), 1e-6);
}

// A table that does not fit below the position but fits a page is not split after its first
// rows: it starts the next page, and the heading written before it goes with it.
TEST_F(MarkupTest, ATableAPageCanHoldStartsTheNextPageWithItsHeading)
{
    const std::string table = "<table cellpadding=\"5\" width=\"300\"><tbody><tr><td>one</td></tr>"
                              "<tr><td>two</td></tr><tr><td>three</td></tr></tbody></table>";
    doc.WriteXml("<font>above</font><br/>");
    doc.SetY(doc.GetBreakLine() - 60);
    doc.WriteXml("<h2>Energy</h2><br/>" + table);
    ASSERT_EQ(2u, doc.GetPages().size());
    EXPECT_EQ("above", PageText(doc, 0));
    EXPECT_EQ("Energy one two three", PageText(doc, 1));
    EXPECT_NEAR(doc.GetTopMargin() + 17.5 + 12.5 + 3 * 22.5, doc.GetY(), 1e-6);

    // Room enough below: it stays.
    doc.WriteXml(table);
    EXPECT_EQ(2u, doc.GetPages().size());
}

TEST_F(MarkupTest, RowsJoinedByASpanMoveToTheNextPageTogether)
{
    doc.SetY(doc.GetBreakLine() - 30);
    // Longer than a page, so that it breaks between its rows.
    std::string more;
    for (int i = 0; i < 29; ++i)
        more += "<tr><td>r</td></tr>";
    doc.WriteXml("<table cellpadding=\"5\" width=\"300\"><tbody>"
                 "<tr><td bgcolor=\"#ff0000\">fits</td></tr>"
                 "<tr><td rowspan=\"2\" bgcolor=\"#00ff00\">joined</td><td>a</td></tr>"
                 "<tr><td>b</td></tr>" + more + "</tbody></table>");
    ASSERT_EQ(2u, doc.GetPages().size());
    EXPECT_EQ("fits", PageText(doc, 0));
    EXPECT_EQ(0u, PageText(doc, 1).rfind("joined a b r", 0)) << PageText(doc, 1);
    const std::vector<PdfOp> rects = Rects(1);
    ASSERT_EQ(1u, rects.size());
    EXPECT_NEAR(doc.GetTopMargin(), rects[0].y, 1e-6);
    EXPECT_NEAR(45, rects[0].h, 1e-6);
}

// A table longer than a page repeats the rows of its thead at the top of every page it runs
// on to, below what the page's header drew. The heading written before the table and a title
// row above the thead are written once, and they go with the column headings and the first
// row below them: none of them stands alone at the foot of a page.
TEST_F(MarkupTest, AContinuedTableRepeatsItsColumnHeadingsBelowThePagesHeader)
{
    class Banded : public PdfDocument {
    public:
        Banded() : PdfDocument(1, "pt", 1) {}
        void Header() override { Cell(0, 40.0, "band", 0, 2); }
    };
    std::string rows;
    for (int i = 1; i <= 70; ++i)
        rows += "<tr><td>row" + std::to_string(i) + "</td><td>v</td></tr>";
    const std::string markup = "<h2>Heading</h2><br/><table cellpadding=\"5\" width=\"300\"><tbody><tr><td "
                               "colspan=\"2\">Title</td></tr></tbody><thead><tr><td>Name</td><td>Value</td></tr>"
                               "<tr><td bgcolor=\"#00ff00\"/><td bgcolor=\"#ff0000\"/></tr></thead><tbody>"
                               + rows + "</tbody></table>";
    // Written where the page begins, and where all but the first row would fit below the
    // text before it.
    for (const bool below : {false, true}) {
        SCOPED_TRACE(below);
        Banded banded;
        UseReportFonts(banded);
        banded.AddPage();
        if (below) {
            banded.WriteXml("<font>above</font><br/>");
            banded.SetY(banded.GetBreakLine() - (17.5 + 12.5 + 22.5 + 22.5 + 10 + 5));
        }
        banded.WriteXml(markup);
        banded.Close();
        const size_t pages = banded.GetPages().size();
        ASSERT_GE(pages, 3u);
        std::string all;
        for (size_t p = 0; p < pages; ++p) {
            SCOPED_TRACE(p);
            const std::string text = PageText(banded, p);
            all += text + " ";
            const bool headed = !below || p > 0;
            const bool first = below ? p == 1 : p == 0;
            if (!headed)
                EXPECT_EQ("band above", text);
            else
                EXPECT_EQ(0u, text.rfind(first ? "band Heading Title Name Value row1 " : "band Name Value row", 0))
                    << text;
            // The headings' colour bar stands below their words on every page that has them.
            const std::vector<PdfOp> rects = Ops(banded, p, PdfOp::Kind::Rect);
            EXPECT_EQ(headed ? 1 : 0, std::count_if(rects.begin(), rects.end(), [](const PdfOp& r) {
                          return r.colour == PdfColour{0, 0xff, 0};
                      }));
            for (const PdfOp& r : rects)
                EXPECT_LE(r.y + r.h, banded.GetBreakLine() + 1e-6);
        }
        // Every row once, in order.
        size_t at = 0;
        for (int i = 1; i <= 70; ++i) {
            const size_t found = all.find("row" + std::to_string(i) + " ", at);
            ASSERT_NE(std::string::npos, found) << i;
            at = found;
        }
    }
}

// Blank rows that end a table (spacers below its last row) start no page of their own, where
// the column headings would stand over nothing: the rows that fit are placed and the rest is
// left to the page's end. Blank rows followed by rows that show something go on as any rows.
TEST_F(MarkupTest, BlankRowsThatEndATableStartNoPage)
{
    std::string rows;
    for (int i = 1; i <= 28; ++i)
        rows += "<tr><td>row" + std::to_string(i) + "</td><td>v</td></tr>";
    std::string blank;
    for (int i = 0; i < 10; ++i)
        blank += "<tr><td colspan=\"2\" bgcolor=\"#ffffff\"/></tr>";
    auto table = [](const std::string& body) {
        return "<table cellpadding=\"5\" width=\"300\"><thead><tr><td>Name</td><td>Value</td></tr></thead><tbody>" + body
            + "</tbody></table>";
    };
    // The headings and 28 rows of 22.5 points end at 680.9 points; five of the ten 10-point
    // spacers fit below them.
    for (const bool more : {false, true}) {
        SCOPED_TRACE(more);
        PdfDocument page(1, "pt", 1);
        UseReportFonts(page);
        page.AddPage();
        page.WriteXml(table(rows + blank + (more ? "<tr><td>last</td><td>v</td></tr>" : "")));
        if (!more) {
            ASSERT_EQ(1u, page.GetPages().size());
            EXPECT_LE(page.GetY(), page.GetBreakLine() + 1e-6);
            EXPECT_NE(std::string::npos, PageText(page, 0).find("row28 v"));
        } else {
            ASSERT_EQ(2u, page.GetPages().size());
            EXPECT_EQ("Name Value last v", PageText(page, 1));
        }
    }
}

// A page whose own content begins lower down (below a band written as content) is not left for
// a new one while nothing of its own stands on it: a table a page could hold but that does not
// fit below that place is written there and runs on, rather than leaving the band alone.
TEST_F(MarkupTest, APageIsNotLeftBeforeItsOwnContentBegins)
{
    std::string rows;
    for (int i = 1; i <= 30; ++i)
        rows += "<tr><td>row" + std::to_string(i) + "</td></tr>";
    const std::string table = "<table cellpadding=\"5\" width=\"300\"><tbody>" + rows + "</tbody></table>";
    for (const bool ownTop : {false, true}) {
        SCOPED_TRACE(ownTop);
        PdfDocument page(1, "pt", 1);
        UseReportFonts(page);
        page.AddPage();
        page.WriteXml("<table cellpadding=\"20\" width=\"555\"><tbody><tr><td bgcolor=\"#e5f4ff\"/></tr></tbody></table>");
        if (ownTop)
            page.SetPageTop(page.GetY());
        page.WriteXml(table);
        ASSERT_EQ(2u, page.GetPages().size());
        if (ownTop) {
            EXPECT_EQ(0u, PageText(page, 0).rfind("row1 ", 0)) << PageText(page, 0);
            EXPECT_EQ("row30", PageText(page, 1));
        } else {
            // Below content of its own the table starts the next page whole.
            EXPECT_EQ("", PageText(page, 0));
            EXPECT_EQ(0u, PageText(page, 1).rfind("row1 ", 0)) << PageText(page, 1);
        }
    }
}
