// Whole reports through the save entry, checked with the PDF tools a reader would use.

#include "DatabaseFixture.h"
#include "PdfFixture.h"
#include "PngProbe.h"
#include "ResultsProject.h"

#include "database/Language.h"
#include "results/ReportAssembly.h"
#include "results/ResultsSave.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <vector>

using pdftest::RunTool;
using resultstest::ProjectOptions;

namespace {

class ReportAssembly : public dbtest::SeededDatabase {
protected:
    // Saves the project's report and answers its path.
    std::string SaveReport(const std::string& language)
    {
        EXPECT_TRUE(Results::Save(1, wxString::FromUTF8(language)));
        return Results::GetReportFile(1).utf8_string();
    }
};

// The texts appear in this order in the text.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& texts)
{
    size_t at = 0;
    for (const std::string& t : texts) {
        const size_t found = text.find(t, at);
        EXPECT_NE(std::string::npos, found) << t;
        if (found != std::string::npos)
            at = found + t.size();
    }
}

// The runs of consecutive pixel rows of a binary PPM picture that hold a stretch of the colour
// (a band drawn across the page, not a stray pixel of a picture).
int BandsOfColour(const std::string& path, int red, int green, int blue)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, max = 0;
    in >> magic >> width >> height >> max;
    in.get();
    if (magic != "P6" || width <= 0 || height <= 0 || max != 255)
        return -1;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < height; ++y) {
        int matching = 0;
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            matching += p[0] == red && p[1] == green && p[2] == blue ? 1 : 0;
        }
        const bool band = matching > width / 2;
        bands += band && !inBand ? 1 : 0;
        inBand = band;
    }
    return bands;
}

}  // namespace

TEST(ReportFonts, FragmentsTakeTheMakerFaceOnlyWhereTheLanguageAllows)
{
    std::string english;
    std::string german;
    for (int i = 0; i < 19; ++i) {
        english += Results::GetFragmentFont(i, "english") == "Halvren-Regular" ? 'H' : 'N';
        german += Results::GetFragmentFont(i, "german") == "Halvren-Regular" ? 'H' : 'N';
    }
    EXPECT_EQ("HNHHNHHHNHHNHHNNNNH", english);
    EXPECT_EQ("HNNNNHNNNHNNHNNNNNH", german);
    EXPECT_EQ("NotoSans", Results::GetFragmentFont(1, "English"));
    EXPECT_EQ("NotoSansCJKsc", Results::GetFragmentFont(1, "chinese"));
    EXPECT_EQ("NotoSansCJKjp", Results::GetFragmentFont(17, "japanese"));
}

TEST(ReportFragments, ConversionDropsWhatTheWriterDoesNotTake)
{
    const wxString fragment = "<?xml version=\"1.0\"?>\n<html><head><title>x</title></head><body><table cellspacing=\"0\" "
                              "border=\"0\"><tbody><tr><td>A&reg;&nbsp;B</td></tr></tbody></table></body></html>\n";
    const std::string markup = Results::ConvertFragment(fragment).utf8_string();
    EXPECT_EQ(std::string::npos, markup.find("head"));
    EXPECT_EQ(std::string::npos, markup.find("cellspacing"));
    EXPECT_EQ(std::string::npos, markup.find("<?xml"));
    EXPECT_EQ(std::string::npos, markup.find("<body>"));
    EXPECT_NE(std::string::npos, markup.find("<td>A B</td>")) << markup;
    EXPECT_TRUE(Results::ConvertFragment("<html><body><b>open</body></html>").empty());
}

TEST_F(ReportAssembly, EnglishReportHoldsEveryPageInOrder)
{
    resultstest::StoreProject();
    const std::string pdf = SaveReport("english");
    int status = -1;
    RunTool("qpdf --check '" + pdf + "' >/dev/null", &status);
    EXPECT_EQ(0, status);
    const std::string info = RunTool("pdfinfo '" + pdf + "'");
    EXPECT_NE(std::string::npos, info.find("Halvren Sorvane 25 25.0 - R&D \"<1>\" Results")) << info;
    EXPECT_NE(std::string::npos, info.find("Encrypted:       yes (print:yes copy:yes change:no addNotes:no algorithm:AES)"))
        << info;
    const std::string text = RunTool("pdftotext -layout '" + pdf + "' -");
    ExpectInOrder(text, {"PROJECT NAME", "R&D \"<1>\"", "COMPLETION DATE", "2026-03-01 19:00:59", "Summary",
                         "10 HR 0 MIN", "1500", "SORVANE 25 Index", "900", "Battery Level", "Energy Consumption",
                         "18.25 Wh", "18.68 Wh", "Scenario Performance", "Productivity", "Overall", "Iteration 1",
                         "System Information Comparison Table", "BIOS", "LENOVO R1CET63W", "CPU", "Second & <spare> CPU",
                         "GPU 0", "Drive 0", "Battery 0", "98%", "OS Type", "Debian GNU/Linux 12", "Memory Integrity"});
    const std::string fonts = RunTool("pdffonts '" + pdf + "'");
    // The maker's face is a free stand-in.
    EXPECT_NE(std::string::npos, fonts.find("DejaVuSans")) << fonts;
    EXPECT_NE(std::string::npos, fonts.find("NotoSans")) << fonts;

    // Where the sections land: the first page holds its four fragments whole, the summary's
    // third heading on one line; a section a page can hold is not split (the energy table
    // follows the battery chart on a page of its own); only the system information, longer
    // than a page, runs on.
    EXPECT_NE(std::string::npos, info.find("Pages:           7\n")) << info;
    const struct {
        int page;
        std::vector<std::string> texts;
    } pages[] = {
        {1, {"PROJECT NAME", "Summary", "Performance Index", "900", "SORVANE 25 Index", "900"}},
        {2, {"Battery Level"}},
        {3, {"Energy Consumption", "Overall Energy", "Iteration 3", "Calibration", "18.68 Wh"}},
        {4, {"Scenario Performance", "Overall", "Iteration 2"}},
        {5, {"System Information Comparison Table", "BIOS"}},
        {6, {"Memory Integrity"}},
        {7, {"About the calibration system"}},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.page);
        const std::string number = std::to_string(page.page);
        ExpectInOrder(RunTool("pdftotext -layout -f " + number + " -l " + number + " '" + pdf + "' -"), page.texts);
    }

    const std::string prefix = testsupport::ArtifactsDir() + "/report-english";
    RunTool("pdftoppm -r 60 -png '" + pdf + "' '" + prefix + "'", &status);
    EXPECT_EQ(0, status);

    // The last fragment, the footer band, closes the last page: the bands' colour shows there
    // twice, in the header band and below the page's text.
    RunTool("pdftoppm -f 7 -l 7 -r 30 -singlefile '" + pdf + "' '" + prefix + "-last'", &status);
    ASSERT_EQ(0, status);
    EXPECT_EQ(2, BandsOfColour(prefix + "-last.ppm", 0xe5, 0xf4, 0xff));
}

TEST_F(ReportAssembly, FailedProjectWithoutDescriptionOrEnergyIsStillComplete)
{
    ProjectOptions options;
    options.energy = false;
    options.description = false;
    options.valid = false;
    options.errorNumber = 2015;
    options.errorMessage = "Battery & charger <lost>";
    resultstest::StoreProject(options);
    const std::string pdf = SaveReport("english");
    int status = -1;
    RunTool("qpdf --check '" + pdf + "' >/dev/null", &status);
    EXPECT_EQ(0, status);
    const std::string text = RunTool("pdftotext -layout '" + pdf + "' -");
    ExpectInOrder(text, {"VALID PROJECT", "The project finished with an error (error number: 2015): Battery & charger "
                                          "<lost>",
                         "Summary", "N/A", "SORVANE 25 Index", "N/A", "Battery Level", "Scenario Performance", "--",
                         "System Information Comparison Table", "BIOS", "Dell Latitude 5420", "Memory Integrity"});
    EXPECT_EQ(std::string::npos, text.find("Energy Consumption"));
    const std::string prefix = testsupport::ArtifactsDir() + "/report-failed";
    RunTool("pdftoppm -r 60 -png '" + pdf + "' '" + prefix + "'", &status);

    // The index opens no page of its own without the header band: the page that holds it
    // begins with the band's light blue.
    for (int page = 1; page <= 3; ++page) {
        const std::string number = std::to_string(page);
        if (RunTool("pdftotext -f " + number + " -l " + number + " '" + pdf + "' -").find("SORVANE 25 Index")
            == std::string::npos)
            continue;
        SCOPED_TRACE(page);
        const PngProbe shot(wxString::FromUTF8(prefix + "-" + number + ".png"));
        ASSERT_TRUE(shot.Ok());
        EXPECT_TRUE(shot.Near(shot.Width() * 0.45, 35, wxColour("#e5f4ff"), 6));
    }
}

TEST_F(ReportAssembly, EveryLanguageWritesItsOwnWordsInItsOwnFace)
{
    resultstest::StoreProject();
    // A name in Japanese: in a report of any language its characters come out, from the CJK
    // face where the language's own has none.
    const std::string name = "日本語のプロジェクト";
    dbtest::Sql("UPDATE project SET name = '" + name + "'");
    const struct {
        const char* locale;
        const char* language;
        const char* face;  // the language's face as pdffonts names it
    } cases[] = {
        {"de_DE.UTF-8", "german", "NotoSans-Regular"},   {"fr_FR.UTF-8", "french", "NotoSans-Regular"},
        {"es_ES.UTF-8", "spanish", "NotoSans-Regular"},  {"pt_BR.UTF-8", "portuguese", "NotoSans-Regular"},
        {"ru_RU.UTF-8", "russian", "NotoSans-Regular"},  {"pl_PL.UTF-8", "polish", "NotoSans-Regular"},
        {"zh_CN.UTF-8", "chinese", "NotoSansCJKsc-Regular"}, {"ja_JP.UTF-8", "japanese", "NotoSansCJKjp-Regular"},
    };
    // A text of each page, looked up as the pages look them up.
    const char* const labels[] = {"PROJECT NAME",   "Summary",          "Battery Level",
                                  "Energy Consumption", "Scenario Performance",
                                  "System Information Comparison Table", "Operating System", "Memory Integrity"};
    // Lines break where the page's columns end: the words are compared without white space.
    const auto squeezed = [](std::string text) {
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                   text.end());
        return text;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        testsupport::ScopedEnv locale("LC_ALL", c.locale);
        ASSERT_EQ(0, Language::Initialize());
        ASSERT_EQ(c.language, Language::GetLanguage());
        const std::string pdf = SaveReport(c.language);
        const std::string text = squeezed(RunTool("pdftotext '" + pdf + "' -"));
        for (const char* label : labels) {
            const wxString translated = Language::Translate(label, "english", c.language, false);
            EXPECT_NE(label, translated);
            EXPECT_NE(std::string::npos, text.find(squeezed(translated.utf8_string()))) << label;
        }
        const wxString about = Language::Translate("ABOUT_CAL_TITLE", "original", c.language, true);
        EXPECT_NE(std::string::npos, text.find(squeezed(about.utf8_string())));
        EXPECT_NE(std::string::npos, text.find(name));
        // The headings keep to one line and the labels to their column, as in English: a page
        // overflows otherwise.
        EXPECT_NE(std::string::npos, RunTool("pdfinfo '" + pdf + "'").find("Pages:           7\n"));
        // The face is in the file (embedded, as a subset, with the map back to the characters
        // that lets a reader search and copy the text).
        const std::string fonts = RunTool("pdffonts '" + pdf + "'");
        EXPECT_TRUE(std::regex_search(fonts, std::regex(std::string(c.face) + ".*yes +yes +yes"))) << fonts;
        int status = -1;
        RunTool("pdftoppm -r 60 -png '" + pdf + "' '" + testsupport::ArtifactsDir() + "/report-" + c.language + "'",
                &status);
        EXPECT_EQ(0, status);
    }
}

// Every page of a report shows something beside its number and opens with the header band;
// a table that runs on over pages (the iteration tables of a long battery run, the system
// comparison) repeats its column headings on each of them. A run on mains power and a failed
// one leave out the page starts that have nothing to show rather than print pages of bands.
TEST_F(ReportAssembly, NoPageGoesWithoutItsBandAndAContinuedTableWithoutItsHeadings)
{
    const struct {
        const char* name;
        bool battery, energy, valid, scores;
        int iterations;
        int pages;
    } cases[] = {
        {"long", true, true, true, true, 40, 10},
        // The most iterations whose scenario table a page holds whole, on battery without the
        // energy test.
        {"battery", true, false, true, true, 15, 6},
        {"ac", false, false, true, true, 3, 5},
        {"failed", false, false, false, false, 3, 4},
    };
    const std::regex iterationRow("Iteration \\d");
    const std::regex sectionRow("BIOS|CPU|GPU 0|Drive 0|Battery 0|OS Type|Memory Integrity");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectOptions options;
        options.battery = c.battery;
        options.energy = c.energy;
        options.valid = c.valid;
        options.iterations = c.iterations;
        if (!c.valid) {
            options.errorNumber = 2015;
            options.errorMessage = "Battery lost";
        }
        resultstest::ReplaceProject(options);
        if (!c.scores)
            dbtest::Sql("DELETE FROM scores");
        const std::string pdf = SaveReport("english");
        const std::string prefix = testsupport::ArtifactsDir() + "/report-continued-" + c.name;
        int status = -1;
        RunTool("pdftoppm -r 60 -png '" + pdf + "' '" + prefix + "'", &status);
        ASSERT_EQ(0, status);
        RunTool("pdftoppm -r 30 '" + pdf + "' '" + prefix + "'", &status);
        ASSERT_EQ(0, status);
        const std::string info = RunTool("pdfinfo '" + pdf + "'");
        EXPECT_NE(std::string::npos, info.find("Pages:           " + std::to_string(c.pages) + "\n")) << info;
        for (int page = 1; page <= c.pages; ++page) {
            SCOPED_TRACE(page);
            const std::string number = std::to_string(page);
            const std::string text = RunTool("pdftotext -f " + number + " -l " + number + " '" + pdf + "' -");
            // Something beside the page number.
            EXPECT_TRUE(std::regex_search(text, std::regex("[A-Za-z]"))) << text;
            // pdftoppm gives every page number as many digits as the last one has.
            const std::string shown = prefix + "-" + (c.pages >= 10 && page < 10 ? "0" : "") + number;
            const PngProbe shot(wxString::FromUTF8(shown + ".png"));
            ASSERT_TRUE(shot.Ok()) << shown;
            EXPECT_TRUE(shot.Near(shot.Width() * 0.45, 35, wxColour("#e5f4ff"), 6));
            // The header band and the footer band below the page's content.
            EXPECT_EQ(2, BandsOfColour(shown + ".ppm", 0xe5, 0xf4, 0xff));
            if (std::regex_search(text, iterationRow)) {
                EXPECT_NE(std::string::npos, text.find("Productivity")) << text;
                EXPECT_NE(std::string::npos, text.find("Creativity")) << text;
            }
            if (std::regex_search(text, sectionRow)) {
                EXPECT_NE(std::string::npos, text.find("This System")) << text;
                EXPECT_NE(std::string::npos, text.find("Calibration System")) << text;
            }
        }
    }
}
