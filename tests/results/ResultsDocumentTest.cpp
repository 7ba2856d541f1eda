// The signed results document: content and order, schema, signature, literal outside text.

#include "DatabaseFixture.h"
#include "PdfFixture.h"
#include "ResultsProject.h"

#include "common/Xml2Document.h"
#include "common/Xml2Schema.h"
#include "results/ResultsDocument.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>

using resultstest::ProjectOptions;

namespace {

// The schema folders are read from BENCHMARK_DIR once per process; each test has an install of
// its own, removed when it ends.
const bool g_schemaFoldersReset = testsupport::ResetAfterEachTest([] { Xml2Schema::Cleanup(); });

// Each test runs on the seeded database this fixture provides and stores its own project 1 into
// it.
class ResultsDocument : public dbtest::SeededDatabase {};

// Generates the document for project 1 as UTF-8. The tests expect an empty result when generation
// fails.
std::string Generate()
{
    return Results::GenerateXML(1).utf8_string();
}

// The element names in document order.
std::vector<std::string> Elements(const std::string& text, const std::string& below)
{
    // Lists the names of the opening tags between the first "<below>" and the first "</below>", in
    // document order, with nested elements and repeats included. Both tags must be present in the
    // text.
    std::vector<std::string> names;
    const size_t from = text.find("<" + below + ">");
    const size_t to = text.find("</" + below + ">");
    // The start skips "<", the name and ">": for "data" it begins 6 characters after from. The
    // length runs up to the closing tag.
    const std::string part = text.substr(from + below.size() + 2, to - from - below.size() - 2);
    // A name of letters followed by a blank, "/" or ">" matches. Closing tags start with "/" and
    // never match.
    const std::regex open("<([a-zA-Z]+)[ />]");
    for (std::sregex_iterator it(part.begin(), part.end(), open), end; it != end; ++it)
        names.push_back((*it)[1]);
    return names;
}

bool Has(const std::string& text, const std::string& fragment)
{
    return text.find(fragment) != std::string::npos;
}

}  // namespace

// Uses the default project that StoreProject writes: two scenarios, three iterations and a
// description.
TEST_F(ResultsDocument, BatteryProjectIsCompleteValidSignedAndRepeatable)
{
    resultstest::StoreProject();
    const std::string text = Generate();
    ASSERT_FALSE(text.empty());

    // Position 0 requires the declaration, root element and opening data tag to start the text
    // exactly.
    EXPECT_EQ(0u, text.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<results xmlns=\"https://sorvane.org/sorvane25/"
                            "results\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation="
                            "\"https://sorvane.org/sorvane25/results Results.xsd\">\n  <data>\n"))
        << text.substr(0, 300);
    // Outside text stays literal, quotes and all.
    EXPECT_TRUE(Has(text, "<projectname>R&amp;D \"&lt;1&gt;\"</projectname>"));
    // The command line comes from the setting StoreProject writes: "&" becomes "&amp;" while the
    // quotes stay literal in element text.
    EXPECT_TRUE(Has(text, "<commandline>--auto --name \"R&amp;D\"</commandline>"));
    // The values trace back to StoreProject. 1500.40/9.25 are PR's scenario-level rows (1400 +
    // 100, 8 + 1). 1592.60/5.50 match CR's iteration-2 rows (1390 + 200 + 2, 3 + 2). 538.50 equals
    // 1500 × 359 / 1000. The escaped Value comes from SampleDescription.
    for (const char* value : {"<benchmark>Sorvane 25</benchmark>", "<valid>true</valid>", "<energytest>true</energytest>",
                              "<iterationcount>3</iterationcount>", "<systemconditioning>true</systemconditioning>",
                              "<processidletask>false</processidletask>", "<errorcode>0</errorcode>",
                              "<errormessage/>", "<overallperformance>1500.00</overallperformance>",
                              "<overallenergy>18.25</overallenergy>", "<batterylife>359</batterylife>",
                              "<performanceindex>538.50</performanceindex>", "<scenarioselected>PR,CR</scenarioselected>",
                              "<completiondate>2026-03-01 19:00:59</completiondate>",
                              "<iteration number=\"2\">",
                              "<scenario name=\"Creativity\" performance=\"1592.60\" energy=\"5.50\"/>",
                              "<scenario name=\"Productivity\" performance=\"1500.40\" energy=\"9.25\"/>",
                              "<Value>Second &amp; &lt;spare&gt; CPU</Value>", "Sorvane results are designed",
                              "stated at https://sorvane.org.  Publication of Sorvane results"})
        EXPECT_TRUE(Has(text, value)) << value;

    // The last two values follow the scenario list; the disclaimer follows data; the
    // description is the last child of data.
    const std::vector<std::string> data = Elements(text, "data");
    // Gives the index of a name's first occurrence, or data.size() when it is absent, so a missing
    // name compares as last.
    const auto at = [&](const std::string& name) { return std::find(data.begin(), data.end(), name) - data.begin(); };
    EXPECT_LT(at("scenarioselected"), at("completiondate"));
    EXPECT_LT(at("commandline"), at("measurement"));
    EXPECT_LT(at("sysconfig"), at("MsInfo"));
    // These orderings use positions in the whole text, because disclaimer and signature are
    // outside data.
    EXPECT_LT(text.find("</data>"), text.find("<disclaimer>"));
    EXPECT_LT(text.find("</disclaimer>"), text.find("<signature>"));
    // The signature must be 64 lowercase hex digits, the last element, and followed by the closing
    // root tag and a final newline.
    EXPECT_TRUE(std::regex_search(text, std::regex("<signature>[0-9a-f]{64}</signature>\n</results>\n$")));

    // Valid by the library and by xmllint, against the install's schema.
    Xml2Document parsed;
    parsed.LoadFromString(wxString::FromUTF8(text), true);
    EXPECT_TRUE(parsed.IsOk());
    // The document is also checked by xmllint against the install's schema. stderr is merged into
    // the output so a failure shows the message.
    const std::string file = testsupport::WriteFile(testsupport::ScratchDir() + "/results.xml", text);
    int status = -1;
    const std::string out = pdftest::RunTool("xmllint --noout --schema '" + testsupport::InstallDir()
                                             + "/Config/Schema/Results.xsd' '" + file + "' 2>&1", &status);
    EXPECT_EQ(0, status) << out;

    // Signed, and a one-character change breaks the signature.
    EXPECT_TRUE(Results::VerifyXML(wxString::FromUTF8(text)));
    std::string tampered = text;
    // 16 is the length of "<batterylife>359", so only the first digit of the value changes.
    tampered.replace(tampered.find("<batterylife>359"), 16, "<batterylife>459");
    EXPECT_FALSE(Results::VerifyXML(wxString::FromUTF8(tampered)));

    // A second generation must match byte for byte, so content and signature are deterministic.
    EXPECT_EQ(text, Generate());
}

// The battery flag decides batterylife, performanceindex and the disclaimer wording. The energy
// flag decides overallenergy and every energy attribute. Both flags set together is not among the
// cases.
TEST_F(ResultsDocument, FlagsDecideTheOptionalValues)
{
    const struct {
        bool battery, energy;
        bool batteryValues, energyValues;
        const char* disclaimer;
    } cases[] = {
        {false, false, false, false, "Draventa results are designed"},
        {false, true, false, true, "Draventa results are designed"},
        {true, false, true, false, "Sorvane results are designed"},
    };
    for (const auto& c : cases) {
        // The trace reads as the two flags, for example "01" for energy only.
        SCOPED_TRACE(std::to_string(c.battery) + std::to_string(c.energy));
        ProjectOptions options;
        options.battery = c.battery;
        options.energy = c.energy;
        resultstest::ReplaceProject(options);
        const std::string text = Generate();
        EXPECT_EQ(c.batteryValues, Has(text, "<batterylife>"));
        EXPECT_EQ(c.batteryValues, Has(text, "<performanceindex>"));
        EXPECT_EQ(c.energyValues, Has(text, "<overallenergy>"));
        EXPECT_EQ(c.energyValues, Has(text, "energy=\""));
        EXPECT_TRUE(Has(text, c.disclaimer));
        EXPECT_TRUE(Results::VerifyXML(wxString::FromUTF8(text)));
    }
}

// Zero iterations, an empty scenario list, a NULL end time and no description. The overall
// performance row is deleted as well.
TEST_F(ResultsDocument, EmptyListsMissingScoresAndNoEndTimeStillValidate)
{
    ProjectOptions options;
    options.iterations = 0;
    options.scenarios = "";
    options.endTime = "";
    options.description = false;
    resultstest::StoreProject(options);
    dbtest::Sql("DELETE FROM scores WHERE overall_score = 1 AND performance = 1");
    testsupport::LogCapture log;
    const std::string text = Generate();
    EXPECT_TRUE(Has(text, "<measurement>\n      <overall/>\n    </measurement>")) << text;
    EXPECT_TRUE(Has(text, "<scenarioselected/>"));
    EXPECT_TRUE(Has(text, "<completiondate/>"));
    EXPECT_TRUE(Has(text, "<overallperformance>-1.00</overallperformance>"));
    // A missing score reads -1, and -1 × 359.9 / 1000 = -0.3599 rounds to -0.36.
    EXPECT_TRUE(Has(text, "<performanceindex>-0.36</performanceindex>"));
    // Without a description, sysconfig closes data and nothing is logged as an error.
    const std::vector<std::string> data = Elements(text, "data");
    // Elements also lists nested names, so the last entry is sysconfig's last child, "item", not
    // sysconfig itself.
    EXPECT_EQ("item", data.back());
    EXPECT_FALSE(log.Contains(wxLOG_Error, "Results::GenerateXML"));
    Xml2Document parsed;
    parsed.LoadFromString(wxString::FromUTF8(text), true);
    EXPECT_TRUE(parsed.IsOk());
}

TEST_F(ResultsDocument, AFailedRunsValuesNeverReadMinusZero)
{
    // A run that failed early: no battery minutes or none stored, a missing or tiny score. The
    // products and scores that round to nothing read 0.00; the missing score keeps its -1.00.
    const struct {
        const char* what;
        const char* batteryLife;  // overall minutes; NULL: none stored (-1)
        const char* performance;  // overall performance; NULL: none stored (-1)
        const char* energy;
        const char* index;        // the expected performance index
    } cases[] = {
        {"no minutes, no score", "0", nullptr, "18.25", "0.00"},
        {"no minutes stored, a tiny score", nullptr, "4", "-0.004", "0.00"},
        {"minutes, no score", "359.9", nullptr, "18.25", "-0.36"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resultstest::ReplaceProject(ProjectOptions());
        // A value updates the overall row of that kind. NULL deletes the row so the score reads as
        // missing.
        const auto set = [](const char* value, const char* kind) {
            dbtest::Sql(value ? std::string("UPDATE scores SET score = ") + value + " WHERE overall_score = 1 AND " + kind
                                    + " = 1"
                              : std::string("DELETE FROM scores WHERE overall_score = 1 AND ") + kind + " = 1");
        };
        set(c.batteryLife, "battery");
        set(c.performance, "performance");
        set(c.energy, "energy");
        dbtest::Sql("UPDATE scores SET score = -0.001 WHERE scenario_id = 1 AND iteration = 2 AND performance = 1");
        // Marks the run invalid with an error number, as a failed run would be stored.
        dbtest::Sql("UPDATE project SET error_number = 2015, valid = 0");
        const std::string text = Generate();
        ASSERT_FALSE(text.empty());
        EXPECT_FALSE(Has(text, "-0.00")) << text;
        // Case 1: 0 minutes × -1 gives -0, read as 0.00. Case 2: -1 minutes × 4 / 1000 = -0.004,
        // which rounds to 0.00.
        EXPECT_TRUE(Has(text, std::string("<performanceindex>") + c.index + "</performanceindex>"));
        EXPECT_TRUE(Has(text, "<scenario name=\"Productivity\" performance=\"0.00\""));
        if (!c.performance)
            EXPECT_TRUE(Has(text, "<overallperformance>-1.00</overallperformance>"));
        EXPECT_TRUE(Results::VerifyXML(wxString::FromUTF8(text)));
    }
}

// An unknown scenario code makes generation fail with a logged error. With the list corrected, an
// unparsable sysinfo description is logged and left out, and the document still verifies.
TEST_F(ResultsDocument, UnknownScenarioFailsAndBrokenDescriptionIsLeftOut)
{
    ProjectOptions options;
    options.scenarios = "PR,XX";
    resultstest::StoreProject(options);
    {
        testsupport::LogCapture log;
        EXPECT_TRUE(Results::GenerateXML(1).empty());
        EXPECT_TRUE(log.Contains(wxLOG_Error, "Results::GenerateXML: unable to find scenario id for XX"));
    }
    dbtest::Sql("UPDATE project SET scenario_list = 'PR'");
    dbtest::Sql("UPDATE sysinfo SET xml = '<MsInfo><broken>'");
    testsupport::LogCapture log;
    const std::string text = Generate();
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Results::GenerateXML: Error reading sysinfo"));
    EXPECT_FALSE(Has(text, "MsInfo"));
    EXPECT_TRUE(Results::VerifyXML(wxString::FromUTF8(text)));
}

// The install belongs to this test alone, so the keys file can be edited in place.
TEST_F(ResultsDocument, WithoutItsSigningKeyNoDocumentIsHandedOut)
{
    resultstest::StoreProject();
    const std::string keys = testsupport::InstallDir() + "/Config/Sorvane25.keys";
    std::string text = testsupport::ReadFile(keys);
    const size_t at = text.find("signing_key=");
    ASSERT_NE(std::string::npos, at);
    // The length runs from "signing_key=" through the line's newline, so the whole line is
    // removed.
    text.erase(at, text.find('\n', at) + 1 - at);
    testsupport::WriteFile(keys, text);
    testsupport::LogCapture log;
    EXPECT_TRUE(Results::GenerateXML(1).empty());
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Results::GenerateXML: unable to sign the document"));
}
