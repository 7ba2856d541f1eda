// The report's page builders, each on its fragment: rows, colours, values and gates.

#include "DatabaseFixture.h"
#include "ResultsProject.h"

#include "common/Xml2Document.h"
#include "database/Language.h"
#include "database/Measure.h"
#include "database/Sysinfo.h"
#include "pdf/PdfFontSet.h"
#include "results/ReportStatistics.h"
#include "results/ReportAssembly.h"
#include "results/ReportPages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>

using resultstest::ProjectOptions;

namespace {

class ReportPages : public dbtest::SeededDatabase {
protected:
    void TearDown() override
    {
        Results::RemovePageFiles();
        dbtest::SeededDatabase::TearDown();
    }
};

size_t Count(const std::string& text, const std::string& fragment)
{
    size_t n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++n;
    return n;
}

bool Has(const std::string& text, const std::string& fragment)
{
    return text.find(fragment) != std::string::npos;
}

// The first group the pattern captures at each of its matches, in order.
std::vector<std::string> Captures(const std::string& text, const std::string& pattern)
{
    std::vector<std::string> found;
    const std::regex expression(pattern);
    for (std::sregex_iterator it(text.begin(), text.end(), expression), end; it != end; ++it)
        found.push_back((*it)[1]);
    return found;
}

// The bgcolor of each row that shows a fact (a cell with a font of the label colour).
std::vector<std::string> FactColours(const std::string& text)
{
    return Captures(text, "<td bgcolor=\"(#[0-9A-F]{6})\">\\s*<font color=\"#6d7b8a\"");
}

// The texts of the score cells (bold numbers after blanks, or "--"), in page order.
std::vector<std::string> ScoreCells(const std::string& text)
{
    return Captures(text, "<b>( *[0-9]+|--)</b>");
}

std::string Page(wxString (*builder)(int, double, int), double scale = 1.0)
{
    return builder(1, scale, 1).utf8_string();
}

}  // namespace

TEST_F(ReportPages, ProjectTableRowsFollowTheProject)
{
    const struct {
        bool valid, energy;
        int errorNumber;
        size_t rows;
        std::vector<std::string> colours;
    } cases[] = {
        {true, false, 0, 115, {"#F6F7F9", "#FCFCFC", "#F6F7F9", "#FCFCFC", "#F6F7F9", "#FCFCFC"}},
        {false, true, 12, 158, {"#F6F7F9", "#FCFCFC", "#F6F7F9", "#FCFCFC", "#F6F7F9", "#FCFCFC", "#F6F7F9", "#FCFCFC"}},
        {false, false, 0, 132, {"#F6F7F9", "#FCFCFC", "#F6F7F9", "#FCFCFC", "#F6F7F9", "#FCFCFC", "#F6F7F9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        ProjectOptions options;
        options.valid = c.valid;
        options.energy = c.energy;
        options.errorNumber = c.errorNumber;
        options.errorMessage = "Error reading sysinfo & <more>";
        resultstest::ReplaceProject(options);
        const std::string text = Page(Results::BuildProjectTable);
        EXPECT_EQ(c.rows, Count(text, "<tr"));
        EXPECT_EQ(c.colours, FactColours(text));
        EXPECT_TRUE(Has(text, "<table border=\"0\" cellspacing=\"0\" cellpadding=\"1\" align=\"center\" width=\"555\">"));
        EXPECT_TRUE(Has(text, "<col width=\"222\"/>\n        <col width=\"333\"/>"));
        EXPECT_TRUE(Has(text, ">      PROJECT NAME</font>"));
        EXPECT_TRUE(Has(text, ">R&amp;D \"&lt;1&gt;\"</font>"));
        EXPECT_TRUE(Has(text, ">      ITERATIONS</font>"));
        EXPECT_EQ(c.energy, Has(text, "ENERGY TEST ENABLED"));
        EXPECT_EQ(!c.valid, Has(text, "VALID PROJECT"));
        EXPECT_EQ(c.errorNumber > 0,
                  Has(text, "<font color=\"#c00000\">The project finished with an error (error number: 12): Error "
                            "reading sysinfo &amp; &lt;more&gt;</font>"));
        // The error row goes on with the facts' alternation, in the colour after the last fact.
        std::smatch errorRow;
        const bool hasErrorRow = std::regex_search(
            text, errorRow, std::regex("<td bgcolor=\"(#[0-9A-F]{6})\" colspan=\"2\">\\s*<font color=\"#c00000\">"));
        EXPECT_EQ(c.errorNumber > 0, hasErrorRow);
        if (hasErrorRow)
            EXPECT_EQ(errorRow[1], c.colours.back() == "#F6F7F9" ? "#FCFCFC" : "#F6F7F9");
        // A well-formed fragment that the assembly can hand on.
        EXPECT_FALSE(Results::ConvertFragment(wxString::FromUTF8(text)).empty());
    }
}

TEST_F(ReportPages, IndexSummaryAndPerformanceGatesAndValues)
{
    resultstest::StoreProject();
    // 600 whole minutes between the samples, performance 1500: 900.
    const std::string index = Page(Results::BuildIndexPage);
    EXPECT_TRUE(Has(index, "<b>SORVANE 25 Index</b>"));
    EXPECT_TRUE(Has(index, "<b>900</b>"));
    EXPECT_TRUE(Has(index, "<col width=\"5\"/>\n        <col width=\"249\"/>"));
    const std::string summary = Page(Results::BuildSummaryPage);
    EXPECT_TRUE(Has(summary, "<b>10 HR 0 MIN</b>"));
    EXPECT_TRUE(Has(summary, "<td text-align=\"center\" valign=\"center\">"));
    EXPECT_TRUE(Has(summary, "<b>1500</b>"));
    EXPECT_TRUE(Has(summary, "<b>900</b>"));
    EXPECT_EQ(38u, Count(summary, "<td bgcolor=\"#ffffff\" colspan=\"4\"/>"));
    // Scores are shown plus 0.5, cut: x.5 goes up, x.49 and x.4 go down, x.6 goes up.
    dbtest::Sql("UPDATE scores SET score = 1591.5 WHERE scenario_id = 2 AND iteration = 1 AND performance = 1");
    dbtest::Sql("UPDATE scores SET score = 1592.49 WHERE scenario_id = 2 AND iteration = 2 AND performance = 1");
    const std::string performance = Page(Results::BuildScenarioPerformancePage, 0.5);
    EXPECT_EQ(ScoreCells(performance),
              std::vector<std::string>({"  1500", "  1600", "    1492", "    1592", "    1493", "    1592"}));
    // Three iterations: rows for the first two, over which the scores average.
    EXPECT_TRUE(Has(performance, "<b>Iteration 2</b>"));
    EXPECT_FALSE(Has(performance, "<b>Iteration 3</b>"));
    EXPECT_TRUE(Has(performance, "<font size=\"11\" color=\"#f5a623\">"));
    EXPECT_TRUE(Has(performance, "width=\"277\""));

    // An error: every value "N/A" or "--", the pages still there.
    dbtest::Sql("UPDATE project SET error_number = 2015");
    EXPECT_TRUE(Has(Page(Results::BuildIndexPage), "<b>N/A</b>"));
    EXPECT_EQ(3u, Count(Page(Results::BuildSummaryPage), "<b>N/A</b>"));
    EXPECT_EQ(0u, Count(Page(Results::BuildScenarioPerformancePage), "<b>  1"));
    EXPECT_TRUE(Has(Page(Results::BuildScenarioPerformancePage), "<b>--</b>"));

    // No performance of 1 or more anywhere: no pages.
    dbtest::Sql("UPDATE scores SET score = 0.4 WHERE performance = 1");
    EXPECT_TRUE(Page(Results::BuildIndexPage).empty());
    EXPECT_TRUE(Page(Results::BuildSummaryPage).empty());
    EXPECT_TRUE(Page(Results::BuildScenarioPerformancePage).empty());
}

TEST_F(ReportPages, TheIndexRoundsItsPerformanceHalfUp)
{
    // Scores are rounded by adding 0.5 and cutting toward zero: .5 always goes up, whatever the
    // digit before it.
    const struct {
        double score;
        int32_t rounded;
    } scores[] = {{0.5, 1}, {2.5, 3}, {1004.5, 1005}, {1004.49, 1004}, {-0.5, 0}, {-2.0, -1}};
    for (const auto& c : scores)
        EXPECT_EQ(Results::RoundScore(c.score), c.rounded) << c.score;

    // The index: 600 minutes between the samples times the rounded performance, / 1000, cut.
    // No scenario scores 1 or more: the overall score alone opens the page.
    resultstest::StoreProject();
    dbtest::Sql("UPDATE scores SET score = 0.9 WHERE scenario_score = 1 AND performance = 1");
    const struct {
        const char* performance;
        const char* index;  // empty: no page
    } cases[] = {
        {"1004.5", "603"},   // 1005: 603.0; rounded down or not at all it would read 602
        {"1004.49", "602"},  // 1004: 602.4
        {"1005.5", "603"},   // 1006: 603.6
        {"0.5", "0"},        // 1 opens the page: 0.6
        {"0.49", ""},        // 0: no page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.performance);
        dbtest::Sql(std::string("UPDATE scores SET score = ") + c.performance
                    + " WHERE overall_score = 1 AND performance = 1");
        const std::string index = Page(Results::BuildIndexPage);
        if (*c.index == '\0')
            EXPECT_TRUE(index.empty()) << index;
        else
            EXPECT_TRUE(Has(index, std::string("<b>") + c.index + "</b>")) << index;
    }
}

TEST_F(ReportPages, TheOverallOnlyPerformancePageLeavesOutResponsiveness)
{
    const struct {
        const char* list;
        int errorNumber;
        std::vector<std::string> scores;
        size_t cells;  // in each of the name, bar and score rows
    } cases[] = {
        {"PR,CR,RE", 0, {"1500", "1600"}, 4},  // RE last: its gap cell stays
        {"RE,PR,CR", 0, {"1500", "1600"}, 3},
        {"PR,CR", 2015, {"--", "--"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        ProjectOptions options;
        options.scenarios = c.list;
        options.errorNumber = c.errorNumber;
        resultstest::ReplaceProject(options);
        const std::string text = Page(Results::BuildOverallScenarioPerformancePage, 0.5);
        EXPECT_TRUE(Has(text, "<table border=\"0\" cellspacing=\"0\" cellpadding=\"1\" align=\"left\" width=\"277\">"));
        EXPECT_TRUE(Has(text, "<col width=\"115\"/>\n        <col width=\"16\"/>\n        <col width=\"113\"/>"));
        EXPECT_EQ(ScoreCells(text), c.scores);
        EXPECT_FALSE(Has(text, "Overall"));
        EXPECT_FALSE(Has(text, "Iteration"));
        // 10 + 6 + 1 + 5 spacers, the title, the name, bar and score rows.
        EXPECT_EQ(26u, Count(text, "<tr"));
        const size_t score = text.find("#6d7a8a");
        ASSERT_NE(score, std::string::npos);
        const size_t begin = text.rfind("<tr", score);
        EXPECT_EQ(c.cells, Count(text.substr(begin, text.find("</tr>", score) - begin), "<td"));
        EXPECT_EQ(1u, Count(text, "<font size=\"11\" color=\"#f5a623\">"));
        EXPECT_FALSE(Has(text, "#4ad09a"));
        EXPECT_FALSE(Results::ConvertFragment(wxString::FromUTF8(text)).empty());
    }
    dbtest::Sql("UPDATE scores SET score = 0.9 WHERE performance = 1");
    EXPECT_TRUE(Page(Results::BuildOverallScenarioPerformancePage).empty());
}

TEST_F(ReportPages, EnergyAndBatteryPagesOnlyForTheirTests)
{
    ProjectOptions options;
    options.iterations = 4;
    resultstest::StoreProject(options);
    const std::string energy = Page(Results::BuildEnergyConsumptionPage);
    EXPECT_TRUE(Has(energy, "<h2>Energy Consumption</h2>"));
    EXPECT_TRUE(Has(energy, "rowspan=\"4\""));
    EXPECT_TRUE(Has(energy, "<b>18.25 Wh</b>"));
    EXPECT_TRUE(Has(energy, "<b>9.25 Wh</b>"));
    EXPECT_TRUE(Has(energy, "&nbsp;&nbsp;Iteration&nbsp;4"));
    EXPECT_TRUE(Has(energy, "<td align=\"center\" valign=\"center\" bgcolor=\"#F5F7F8\">-1.00 Wh</td>"));
    EXPECT_TRUE(Has(energy, "<b>5.36 Wh</b>"));
    EXPECT_TRUE(Has(energy, "<b>7.71 Wh</b>"));
    EXPECT_TRUE(Has(energy, "<b>18.68 Wh</b>"));
    EXPECT_TRUE(Has(energy, "<td colspan=\"4\" bgcolor=\"#EFEFEF\">&nbsp;</td>"));
    // Rows alternate from the heading (its colour bar row with it) down to the calibration.
    const std::string a = "#EFEFEF", b = "#F5F7F8";
    EXPECT_EQ(Captures(energy, "<tr>\\s*<td[^>]*?bgcolor=\"(#[0-9A-F]{6})\""),
              std::vector<std::string>({a, a, b, a, b, a, b, a, b}));
    const std::string battery = Page(Results::BuildBatteryLevelPage, 0.5);
    EXPECT_TRUE(Has(battery, "<font size=\"20\" color=\"#58595b\">Battery Level</font>"));
    EXPECT_TRUE(Has(battery, "width=\"528\" height=\"396\" align=\"center\"/>"));
    EXPECT_TRUE(Has(battery, "<table border=\"0\" cellspacing=\"5\" cellpadding=\"5\" align=\"center\" width=\"555\">"));
    EXPECT_EQ(7u, Count(battery, "<tr>"));
    // 10 h 0 min 59 s: labels every 30 minutes, 0 to 630.
    const Results::BatteryTimeScale scale = Results::GetBatteryTimeScale(1);
    EXPECT_EQ(30, scale.labelStep);
    EXPECT_EQ(22, scale.labelCount);

    dbtest::Sql("UPDATE project SET energy_test = 0, battery_test = 0");
    EXPECT_TRUE(Page(Results::BuildEnergyConsumptionPage).empty());
    EXPECT_TRUE(Page(Results::BuildBatteryLevelPage).empty());
}

// A short run's axis ends at the first round step after its last sample, six steps at most;
// from two hours on the steps are 20 minutes, widening at six and at eleven hours.
TEST_F(ReportPages, TheBatteryChartsTimeScaleFitsTheRunAndWidensAtSixAndAtElevenHours)
{
    resultstest::StoreProject();
    const struct {
        int seconds;  // between the first and the last battery sample
        int step;     // minutes between labels
        int count;
    } cases[] = {
        {0, 1, 1},
        {1, 1, 2},
        {4 * 60, 1, 5},
        {6 * 60 + 1, 2, 5},
        {59 * 60, 10, 7},
        {90 * 60, 15, 7},
        {2 * 3600, 20, 7},
        {2 * 3600 + 1, 20, 8},
        {5 * 3600 + 3599, 20, 19},
        {6 * 3600, 30, 13},
        {10 * 3600 + 3599, 30, 23},
        {11 * 3600, 40, 18},
    };
    const wxDateTime first(1, wxDateTime::Mar, 2026, 8, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        dbtest::Sql("DELETE FROM measure_battery");
        ASSERT_EQ(Measure::InsertBattery(1, 1, 1, first, 1.0), 0);
        ASSERT_EQ(Measure::InsertBattery(1, 1, 1, first + wxTimeSpan::Seconds(c.seconds), 0.5), 0);
        const Results::BatteryTimeScale scale = Results::GetBatteryTimeScale(1);
        EXPECT_EQ(scale.labelStep, c.step);
        EXPECT_EQ(scale.labelCount, c.count);
    }
}

TEST_F(ReportPages, AboutAndHeadingFollowTheLanguage)
{
    const std::string about = Page(Results::BuildAboutPage);
    EXPECT_FALSE(Has(about, "HALVREN_MISSION"));
    EXPECT_EQ(2u, Count(about, "bgcolor=\"#ecf0f1\" width=\"555\""));
    EXPECT_EQ(4u, Count(about, "<br/>"));
    EXPECT_TRUE(Has(Page(Results::BuildSystemInfoHeading),
                    "<font size=\"18\" color=\"#58595b\">System Information Comparison Table</font>\n    <br/>"));
    testsupport::ScopedEnv german("LC_ALL", "de_DE.UTF-8");
    Language::Initialize();
    ASSERT_EQ("german", Language::GetLanguage());
    const std::string translated = Page(Results::BuildProjectTable);
    EXPECT_TRUE(Has(translated, "PROJEKTNAME")) << translated.substr(0, 2000);
}

TEST_F(ReportPages, SystemInfoComparesTheDescriptionRowByRow)
{
    resultstest::StoreProject();
    const std::string text = Page(Results::BuildSystemInfoPage);
    testsupport::WriteFile(testsupport::ArtifactsDir() + "/system-info-page.xml", text);
    EXPECT_TRUE(Has(text, "<col width=\"155\"/>\n        <col width=\"199\"/>\n        <col width=\"199\"/>"));
    EXPECT_TRUE(Has(text, "<col width=\"33\"/>"));
    const struct {
        const char* label;
        const char* value;
    } rows[] = {
        {"BIOS", "LENOVO R1CET63W(1.32), 5/5/2023"},
        {"Motherboard type", "20XWCTO1WW"},
        {"Memory Size", "16.0 GB, 2 Channel, 3200 MHz"},
        {"Virtual Memory", "17.9 GB Total, 12.1 GB Free"},
        {"Virtualization", "Not Available"},  // the description does not hold it
        {"Secure Boot", "Secure Boot StateOn"},  // in the calibration's form
        {"Resolution", "1920 x 1200 x 60 hertz"},
        {"Brightness", "40%"},
        {"Brightness Profiler", "False"},
        {"GPU 0", "Intel Iris Xe (version: i915 6.1.0)"},
        {"Drive 0", "476.94 GB (512,110,190,592 bytes) SAMSUNG MZVL2512"},
        {"&nbsp;&nbsp;Policies", "Write caching: Enabled; Power protected: Disabled"},
        {"Battery 0", "SMP 5B10W13975 1234SMP"},
        {"&nbsp;&nbsp;Battery Health", "98%"},
        {"&nbsp;&nbsp;Cycle Count", "--"},
        {"OS Type", "Debian GNU/Linux 12 (bookworm)"},
        {"OS Version", "12.5, Linux 6.1.0-18-amd64, x86_64"},
        {"Bitlocker", "Not Available"},
        {"Tamper Protection", "Not Available"},
        {"Power Policy", "Balanced"},
        {"&nbsp;&nbsp;Memory Integrity", "Not Available"},
    };
    size_t last = 0;
    for (const auto& row : rows) {
        const std::regex pattern(std::string("<td align=\"left\" bgcolor=\"#[0-9A-F]{6}\">") + row.label
                                 + "</td>\\s*<td align=\"center\" bgcolor=\"#[0-9A-F]{6}\">"
                                 + std::regex_replace(row.value, std::regex("[()%.]"), "\\$&") + "</td>");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(text, match, pattern)) << row.label;
        EXPECT_GT(static_cast<size_t>(match.position(0)), last) << row.label;
        last = static_cast<size_t>(match.position(0));
    }
    // Processors each on a line of their own; outside text stays literal; removable disks out.
    EXPECT_TRUE(Has(text, "4 Core(s)<br/>Second &amp; &lt;spare&gt; CPU"));
    EXPECT_FALSE(Has(text, "Drive 1"));
    EXPECT_TRUE(Has(text, "<td align=\"center\" bgcolor=\"#F5F7F8\">Dell Latitude 5420 (2021), 1.1.1, 12/1/2020</td>"));
    EXPECT_TRUE(Has(text, "Halvren Sorvane 25</td>"));

    // Without a description: every section with its heading, each value "Not Available" (nothing
    // was read), calibration texts.
    dbtest::Sql("DELETE FROM sysinfo");
    const std::string empty = Page(Results::BuildSystemInfoPage);
    EXPECT_EQ(5u, Count(empty, "width=\"27\" height=\"27\""));
    EXPECT_TRUE(Has(empty, "BIOS</td>\n          <td align=\"center\" bgcolor=\"#F5F7F8\">Not Available</td>"));
    EXPECT_FALSE(Has(empty, "GPU 0"));
    EXPECT_FALSE(Has(empty, ">%</td>"));

    // A brightness is a percentage only where it is a number.
    for (const auto& [stored, shown] : std::vector<std::pair<std::string, std::string>>{
             {"40", "40%"}, {"Not Available", "Not Available"}}) {
        Xml2Document description;
        ASSERT_TRUE(description.LoadFromString(wxString::FromUTF8(resultstest::SampleDescription())));
        description.GetNode("/MsInfo/DisplayInfo/NormalBrightness").SetText(stored);
        dbtest::Sql("DELETE FROM sysinfo");
        ASSERT_EQ(0, Sysinfo::Insert(1, description, "english", wxString()));
        const std::regex cell("Brightness</td>\\s*<td align=\"center\" bgcolor=\"#[0-9A-F]{6}\">([^<]*)</td>");
        std::smatch match;
        const std::string page = Page(Results::BuildSystemInfoPage);
        ASSERT_TRUE(std::regex_search(page, match, cell)) << stored;
        EXPECT_EQ(match[1].str(), shown);
    }
}

TEST_F(ReportPages, EnergyColumnsHoldTheirLongestWordsInEveryLanguage)
{
    ProjectOptions options;
    options.scenarios = "PR,CR,RE";
    resultstest::StoreProject(options);
    // The face each language's energy page is written in: the maker's wide one in English.
    const struct {
        const char* locale;
        const char* definition;
        const char* style;
    } cases[] = {{"en_US.UTF-8", "Halvren.xml", ""}, {"de_DE.UTF-8", "NotoSans-Bold.xml", "B"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        testsupport::ScopedEnv language("LC_ALL", c.locale);
        Language::Initialize();
        const std::string text = Page(Results::BuildEnergyConsumptionPage);
        std::vector<double> widths;
        const std::regex col("<col width=\"([0-9]+)\"/>");
        for (std::sregex_iterator it(text.begin(), text.end(), col), end; it != end; ++it)
            widths.push_back(std::stod((*it)[1]));
        ASSERT_EQ(5u, widths.size());
        EXPECT_LE(widths[0] + widths[1] + widths[2] + widths[3] + widths[4], 556.0);
        PdfFontSet faces;
        ASSERT_TRUE(faces.AddFont("Face", c.style, testsupport::InstallDir() + "/Images/fonts/" + c.definition));
        const std::string key = PdfFontSet::Key("Face", "B");
        // Each scenario's bold name, word by word, within its column less both paddings.
        const char* names[] = {"Productivity", "Creativity", "Responsiveness"};
        for (size_t i = 0; i < 3; ++i) {
            for (const wxString& word : wxSplit(Language::Translate(names[i]), ' ', '\0')) {
                const double width = faces.TextWidth(key, 12, word.utf8_string());
                EXPECT_GT(width, 0.0) << word;
                EXPECT_LE(width + 10, widths[i + 1]) << word;
            }
        }
    }
}

TEST_F(ReportPages, RundownSharesCountEachRunOnceAndFeedThePie)
{
    resultstest::StoreProject();
    // PR runs 0-180 and 360-600:59 (to the next run's first sample, or its own last), CR
    // 180-360; the last runs end at their own last sample.
    wxArrayString names;
    std::vector<double> shares;
    const double total = Results::GetRundownTimeShares(1, names, shares);
    EXPECT_NEAR(600 + 59 / 60.0, total, 1e-9);
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ("PR", names[0]);
    EXPECT_NEAR((420 + 59 / 60.0) / total * 100.0, shares[0], 1e-9);
    EXPECT_NEAR(180 / total * 100.0, shares[1], 1e-9);

    // Charge used: single samples use none, so no share is made up.
    wxArrayString dropNames;
    std::vector<double> drops;
    EXPECT_EQ(0.0, Results::GetBatteryDropShares(1, dropNames, drops));
    EXPECT_EQ((std::vector<double>{0.0, 0.0}), drops);
    ASSERT_EQ(0, Measure::InsertBattery(1, 1, 1, wxDateTime(1, wxDateTime::Mar, 2026, 9, 30, 0), 0.9));
    drops.clear();
    EXPECT_NEAR(0.1, Results::GetBatteryDropShares(1, dropNames, drops), 1e-9);
    EXPECT_NEAR(100.0, drops[0], 1e-9);

    Xml2Document document;
    Xml2Node html(document, "html");
    document.SetRootNode(html);
    Results::BuildRundownContributionPage(html, 1, 1.0, true);
    const std::string text = document.ToString(false).utf8_string();
    EXPECT_EQ(2u, Count(text, "colspan=\"4\""));
    EXPECT_TRUE(Has(text, "<h2>Scenario Battery Rundown Contribution Proportion</h2>"));
    EXPECT_TRUE(Has(text, "bgcolor=\"#EFEFEF\""));
    EXPECT_TRUE(Has(text, "width=\"265\" height=\"243\" align=\"center\"/>"));
    EXPECT_TRUE(Has(text, "<colgroup/>"));
}
