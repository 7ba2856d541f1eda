/*
 * Checks the report's page framing against a seeded database. It covers the header and footer band
 * markup built at full and half scale, and the folder the logo pictures come from for the process
 * language. It also checks how coloured spacer rows and escaped outside text end up in the markup
 * and on a laid-out page. Header and footer are compared byte for byte against the expected XML,
 * so any change in attribute order, indentation or width breaks these tests.
 */
#include "DatabaseFixture.h"
#include "PdfFixture.h"

#include "common/Xml2Document.h"
#include "results/PdfDoc.h"
#include "results/ReportFrame.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

using namespace pdftest;

namespace {

class ReportFrame : public dbtest::SeededDatabase {
protected:
    // Logo pictures sit in one subfolder per language under the install directory's Images folder.
    std::string Images() const { return testsupport::InstallDir() + "/Images"; }
};

std::string Text(const wxString& text)
{
    // The bytes are copied with their explicit length, so comparisons against std::string literals
    // see exactly what the markup holds.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

}  // namespace

TEST_F(ReportFrame, HeaderAndFooterBandsAtFullAndHalfWidth)
{
    const std::string folder = Images() + "/english";
    const std::string header =
        "<?xml version=\"1.0\"?>\n"
        "<html>\n"
        "  <body>\n"
        "    <table border=\"0\" align=\"center\" bgcolor=\"#e5f4ff\" cellspacing=\"5\" cellpadding=\"5\" width=\"555\">\n"
        "      <colgroup>\n"
        "        <col width=\"333\"/>\n"
        "        <col width=\"222\"/>\n"
        "      </colgroup>\n"
        "      <tbody>\n"
        "        <tr>\n"
        "          <td valign=\"center\" align=\"left\">\n"
        "            <img src=\"" + folder + "/halvren_new.png\" height=\"27\" width=\"119\"/>\n"
        "          </td>\n"
        "          <td valign=\"center\" align=\"right\">\n"
        "            <img src=\"" + folder + "/Sorvane25.png\" height=\"15\"/>\n"
        "          </td>\n"
        "        </tr>\n"
        "      </tbody>\n"
        "    </table>\n"
        "  </body>\n"
        "</html>\n";
    EXPECT_EQ(header, Text(Results::BuildPageHeader(1, 1.0, true)));
    // The same band whatever the project and the form.
    EXPECT_EQ(header, Text(Results::BuildPageHeader(77, 1.0, false)));
    // At scale 0.5 each width is halved and cut, not rounded: 555 gives 277, 333 gives 166 and 222
    // gives 111.
    const std::string half = Text(Results::BuildPageHeader(1, 0.5, true));
    EXPECT_NE(std::string::npos, half.find("width=\"277\""));
    EXPECT_NE(std::string::npos, half.find("<col width=\"166\"/>"));
    EXPECT_NE(std::string::npos, half.find("<col width=\"111\"/>"));

    const std::string footer =
        "<?xml version=\"1.0\"?>\n"
        "<html>\n"
        "  <body>\n"
        "    <table border=\"0\" align=\"center\" bgcolor=\"#e5f4ff\" cellspacing=\"0\" cellpadding=\"1\" width=\"555\">\n"
        "      <colgroup>\n"
        "        <col width=\"555\"/>\n"
        "      </colgroup>\n"
        "      <tbody>\n"
        "        <tr>\n"
        "          <td valign=\"center\" align=\"left\"/>\n"
        "        </tr>\n"
        "      </tbody>\n"
        "    </table>\n"
        "  </body>\n"
        "</html>\n";
    // The footer is a single empty cell that spans the whole 555 width, with cellspacing 0 and
    // cellpadding 1 instead of the header's 5 and 5.
    EXPECT_EQ(footer, Text(Results::BuildPageFooter(3, 1.0, false)));
}

// The language is read once per process, and each test runs in a process of its own.
TEST_F(ReportFrame, PicturesComeFromTheLanguagesOwnFolder)
{
    testsupport::ScopedEnv locale("LC_ALL", "de_DE.UTF-8");
    // The german folder is created by the test itself, so the lookup can find it, and the test
    // stops if the folder cannot be made.
    ASSERT_TRUE(wxMkdir(Images() + "/german"));
    EXPECT_EQ(Images() + "/german", Text(Results::GetReportImageFolder()));
    EXPECT_NE(std::string::npos, Text(Results::BuildPageHeader(1, 1.0, true)).find(Images() + "/german/Sorvane25.png"));
}

TEST_F(ReportFrame, PicturesOfALanguageWithoutAFolderComeFromTheEnglishOne)
{
    // Japanese ships without pictures of its own.
    testsupport::ScopedEnv locale("LC_ALL", "ja_JP.UTF-8");
    // With no japanese folder under Images, the lookup falls back to the english one.
    EXPECT_EQ(Images() + "/english", Text(Results::GetReportImageFolder()));
    EXPECT_NE(std::string::npos, Text(Results::BuildPageHeader(1, 1.0, true)).find(Images() + "/english/halvren_new.png"));
}

TEST_F(ReportFrame, ALanguageNameThatLeadsOutOfTheFolderIsNotFollowed)
{
    // The folder name is read from the language table, so the row with lcid 1041 is renamed to a
    // relative path that climbs out of Images.
    dbtest::Sql("UPDATE language SET language = '../../etc' WHERE lcid = 1041");
    testsupport::ScopedEnv locale("LC_ALL", "ja_JP.UTF-8");
    EXPECT_EQ(Images() + "/english", Text(Results::GetReportImageFolder()));
}

TEST_F(ReportFrame, ColouredRowsAndOutsideTextInMarkup)
{
    Xml2Document document;
    Xml2Node root(document, "tbody");
    document.SetRootNode(root);
    Results::AddColouredRow(root, "6", "#ffffff", 0);
    Results::AddColouredRow(root, "6", "#ffffff", -1);
    // A count of zero or below adds no rows at all.
    EXPECT_EQ(0, root.GetChildCount());
    // Each added row is one tr holding a single empty td that carries the colour and the colspan.
    Results::AddColouredRow(root, "3", "#ecf0f1", 3);
    EXPECT_EQ("<?xml version=\"1.0\"?>\n<tbody>\n"
              "  <tr>\n    <td bgcolor=\"#ecf0f1\" colspan=\"3\"/>\n  </tr>\n"
              "  <tr>\n    <td bgcolor=\"#ecf0f1\" colspan=\"3\"/>\n  </tr>\n"
              "  <tr>\n    <td bgcolor=\"#ecf0f1\" colspan=\"3\"/>\n  </tr>\n"
              "</tbody>\n",
              Text(document.ToString(false)));

    // Outside text next to the pages' own blanks: printed as it is, never emptying the page.
    EXPECT_EQ("R&amp;D &lt;lab&gt; &amp;nbsp;", Text(Results::MarkupText("R&D <lab> &nbsp;\x01")));
    // A page built the way the report builds its pages: a cell whose text starts with two of the
    // page's own &nbsp; entities, followed by escaped outside text.
    Xml2Document page;
    Xml2Node html(page, "html");
    page.SetRootNode(html);
    html.AddChild("body").AddChild("table").AddChild("tbody").AddChild("tr").AddChild(
        "td", "&nbsp;&nbsp;" + Results::MarkupText("R&D"));
    wxString fragment = page.ToString(false);
    // What the report writer does to every fragment before it writes it.
    fragment.Replace("&nbsp;", " ");
    fragment.Replace("<?xml version=\"1.0\"?>", "");
    PdfDoc doc("english", 1, "pt", 1);
    UseReportFonts(doc);
    doc.AddPage();
    doc.WriteXml(fragment);
    // The two leading spaces come from the replaced entities, followed by the outside text with
    // its ampersand restored; the trailing control character was already dropped by MarkupText.
    EXPECT_EQ("  R&D", PageText(doc, 0));
}
