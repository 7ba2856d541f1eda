// Every page of a report shows something of its own: rows, a chart or text, beside its bands,
// its number and the column headings that a continued table repeats. The reports are laid out
// on the display list (no file is written) for run lengths on both sides of each page boundary,
// in every language.

#include "DatabaseFixture.h"
#include "ResultsProject.h"

#include "common/Xml2Document.h"
#include "database/Language.h"
#include "results/PdfDoc.h"
#include "results/ReportAssembly.h"
#include "results/ReportPages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum class RunKind { BatteryEnergy, Battery, Mains, Failed };

const char* KindName(RunKind kind)
{
    switch (kind) {
    case RunKind::BatteryEnergy:
        return "battery with energy test";
    case RunKind::Battery:
        return "battery";
    case RunKind::Mains:
        return "AC";
    case RunKind::Failed:
        return "failed";
    }
    return "";
}

void StoreRun(RunKind kind, int iterations)
{
    resultstest::ProjectOptions options;
    options.iterations = iterations;
    options.battery = kind != RunKind::Mains;
    options.energy = kind == RunKind::BatteryEnergy;
    if (kind == RunKind::Failed) {
        options.valid = false;
        options.errorNumber = 2015;
        options.errorMessage = "Battery lost";
    }
    resultstest::ReplaceProject(options);
}

// The text of each cell of the node's theads, blanks squeezed.
void CollectHeadings(xmlNodePtr node, bool inHead, std::vector<std::string>& headings)
{
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const std::string name = reinterpret_cast<const char*>(child->name);
        if (inHead && name == "td") {
            xmlChar* content = xmlNodeGetContent(child);
            std::string text;
            for (const char* c = reinterpret_cast<const char*>(content); c && *c; ++c)
                if (!std::isspace(static_cast<unsigned char>(*c)) || (!text.empty() && text.back() != ' '))
                    text += std::isspace(static_cast<unsigned char>(*c)) ? ' ' : *c;
            xmlFree(content);
            if (!text.empty() && text.back() == ' ')
                text.pop_back();
            if (!text.empty())
                headings.push_back(text);
        } else {
            CollectHeadings(child, inHead || name == "thead", headings);
        }
    }
}

// The column headings of the report's tables, as the pages write them for the project.
std::vector<std::string> Headings()
{
    std::vector<std::string> headings;
    for (auto build : {Results::BuildScenarioPerformancePage, Results::BuildEnergyConsumptionPage,
                       Results::BuildSystemInfoPage}) {
        const wxString markup = Results::ConvertFragment(build(1, 1.0, 1));
        Xml2Document document;
        if (!markup.empty() && document.LoadFromString("<xml>" + markup + "</xml>"))
            CollectHeadings(document.GetRootNode().GetXmlNode(), false, headings);
    }
    return headings;
}

bool IsLogo(const PdfOp& op)
{
    return op.kind == PdfOp::Kind::Image
        && (op.text.find("/halvren_new.png") != std::string::npos || op.text.find("/Sorvane25.png") != std::string::npos);
}

// What a page shows of its own: its pictures but the bands' logos, and its text but the page
// number (below the break line) and the pieces of column headings.
std::vector<const PdfOp*> Body(const PdfDoc& doc, const PdfPage& page, const std::vector<std::string>& headings)
{
    std::vector<const PdfOp*> body;
    for (const PdfOp& op : page.ops) {
        if (op.kind == PdfOp::Kind::Image && !IsLogo(op))
            body.push_back(&op);
        if (op.kind != PdfOp::Kind::Text || op.y > doc.GetBreakLine())
            continue;
        const size_t first = op.text.find_first_not_of(" \t\n");
        if (first == std::string::npos)
            continue;
        const std::string text = op.text.substr(first, op.text.find_last_not_of(" \t\n") + 1 - first);
        if (std::none_of(headings.begin(), headings.end(),
                         [&text](const std::string& heading) { return heading.find(text) != std::string::npos; }))
            body.push_back(&op);
    }
    return body;
}

struct ReportLanguage {
    const char* locale;
    const char* name;
    // The fewest iterations whose energy table takes one page more: it differs between
    // languages, whose labels take more or fewer lines.
    int energyBoundary;
};

void PrintTo(const ReportLanguage& language, std::ostream* out)
{
    *out << language.name;
}

class ReportPageBodies : public dbtest::SeededDatabase, public testing::WithParamInterface<ReportLanguage> {
protected:
    // The language chosen here stays chosen in the process: the next test, run in the same
    // program, starts again in the language of its environment.
    void TearDown() override
    {
        Results::RemovePageFiles();
        Language::Initialize();
        dbtest::SeededDatabase::TearDown();
    }
};

}  // namespace

// Runs on both sides of each boundary where one more iteration takes one more page: 15 and 16
// iterations (the scenario table outgrows its first page), 33 and 34 (its second), and the
// energy table's boundary; and the shortest and a long battery run. The page counts show that
// the runs stand where the boundaries are. English runs every kind at every boundary. The other
// languages differ in their words, and so in the heights of rows and where boundaries fall:
// each runs the battery run's and the energy table's boundaries, and AC and failed once.
TEST_P(ReportPageBodies, EveryPageShowsSomethingOfItsOwnWhateverTheNumberOfIterations)
{
    const ReportLanguage& language = GetParam();
    testsupport::ScopedEnv locale("LC_ALL", language.locale);
    ASSERT_EQ(0, Language::Initialize());
    ASSERT_EQ(language.name, Language::GetLanguage());
    const int energy = language.energyBoundary;
    const bool english = std::string(language.name) == "english";
    const struct {
        RunKind kind;
        int iterations;
        size_t pages;
        bool everyLanguage;
    } runs[] = {
        {RunKind::Battery, 1, 6, false},
        {RunKind::Battery, 15, 6, true},
        {RunKind::Battery, 16, 7, true},
        {RunKind::Battery, 33, 7, true},
        {RunKind::Battery, 34, 8, true},
        {RunKind::Battery, 40, 8, false},
        {RunKind::BatteryEnergy, 15, 7, false},
        {RunKind::BatteryEnergy, 16, 8, false},
        {RunKind::BatteryEnergy, energy - 1, 8, true},
        {RunKind::BatteryEnergy, energy, 9, true},
        {RunKind::BatteryEnergy, 33, 9, false},
        {RunKind::BatteryEnergy, 34, 10, false},
        {RunKind::Mains, 15, 5, false},
        {RunKind::Mains, 16, 6, true},
        {RunKind::Mains, 33, 6, false},
        {RunKind::Mains, 34, 7, false},
        {RunKind::Failed, 15, 7, false},
        {RunKind::Failed, 16, 8, true},
        {RunKind::Failed, 33, 8, false},
        {RunKind::Failed, 34, 9, false},
    };
    // The column headings do not change with the number of iterations.
    std::map<RunKind, std::vector<std::string>> headingsOf;
    for (const auto& run : runs) {
        if (!english && !run.everyLanguage)
            continue;
        SCOPED_TRACE(std::string(KindName(run.kind)) + ", " + std::to_string(run.iterations) + " iterations");
        StoreRun(run.kind, run.iterations);
        std::vector<std::string>& headings = headingsOf[run.kind];
        if (headings.empty())
            headings = Headings();
        ASSERT_FALSE(headings.empty());
        PdfDoc doc(language.name, 1, "pt", 1);
        Results::WriteReportPages(doc, 1, language.name);
        doc.Close();
        Results::RemovePageFiles();
        const std::vector<PdfPage>& pages = doc.GetPages();
        EXPECT_EQ(run.pages, pages.size());
        for (size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            const std::vector<const PdfOp*> body = Body(doc, pages[p], headings);
            if (body.empty()) {
                ADD_FAILURE() << "only bands, headings and the page number";
                continue;
            }
            // The page opens with the header band, and the footer band closes it below all of
            // its own.
            auto band = [&pages, p](auto where) {
                return std::any_of(pages[p].ops.begin(), pages[p].ops.end(), [&where](const PdfOp& op) {
                    return op.kind == PdfOp::Kind::Rect && op.colour == PdfColour{0xe5, 0xf4, 0xff} && where(op.y);
                });
            };
            EXPECT_TRUE(band([&doc](double y) { return std::abs(y - doc.GetTopMargin()) < 1e-6; }));
            double bottom = 0;
            for (const PdfOp* op : body)
                bottom = std::max(bottom, op->kind == PdfOp::Kind::Text ? op->y : op->y + op->h);
            EXPECT_TRUE(band([bottom](double y) { return y >= bottom; })) << "no footer band below the page's own";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, ReportPageBodies,
                         testing::Values(ReportLanguage{"en_US.UTF-8", "english", 21},
                                         ReportLanguage{"de_DE.UTF-8", "german", 21},
                                         ReportLanguage{"fr_FR.UTF-8", "french", 21},
                                         ReportLanguage{"es_ES.UTF-8", "spanish", 21},
                                         ReportLanguage{"pt_BR.UTF-8", "portuguese", 21},
                                         ReportLanguage{"ru_RU.UTF-8", "russian", 21},
                                         ReportLanguage{"pl_PL.UTF-8", "polish", 22},
                                         ReportLanguage{"zh_CN.UTF-8", "chinese", 23},
                                         ReportLanguage{"ja_JP.UTF-8", "japanese", 22}),
                         [](const testing::TestParamInfo<ReportLanguage>& info) { return std::string(info.param.name); });
