// The shipped list of run steps keeps every rule a run relies on; broken lists are caught.
#include "DatabaseFixture.h"
#include "controller/AggregationRules.h"

namespace {

using Rows = std::vector<AggregationRules::Row>;

// Returns true as soon as one problem contains the fragment; an empty list gives false, so a case
// that Check lets through fails its expectation.
bool Mentions(const wxArrayString& problems, const wxString& fragment)
{
    for (const wxString& problem : problems) {
        if (problem.Contains(fragment))
            return true;
    }
    return false;
}

// Check accepts this list, as the first expectation of the test below shows. The cases below edit
// it by index: 7 is error_begin, 8 screencapture, 10 fatal_begin and 11 restoresystemconfig, the
// last row.
const Rows kSound = {{0, "runsystemconfig"}, {0, "systeminfo"},  {0, "iteration_begin"}, {0, "battery"},
                     {1, "checkpoint"},      {1, "scenario_script"}, {0, "iteration_end"}, {0, "error_begin"},
                     {0, "screencapture"},   {0, "retry"},       {0, "fatal_begin"},     {0, "restoresystemconfig"}};

}  // namespace

class AggregationRulesTest : public dbtest::SeededDatabase {};

TEST_F(AggregationRulesTest, TheShippedListKeepsEveryRule)
{
    const Rows rows = AggregationRules::ReadList();
    // Requiring more than ten rows keeps an empty or truncated read from passing Check.
    ASSERT_GT(rows.size(), 10u);
    const wxArrayString problems = AggregationRules::Check(rows);
    // Only the first problem is printed, and only when there is one, so problems[0] is never read
    // from an empty list.
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? std::string() : problems[0].ToStdString());
}

TEST(AggregationRulesCheckTest, BrokenListsAreRejectedWithTheirReason)
{
    EXPECT_TRUE(AggregationRules::Check(kSound).empty());
    struct Case {
        const char* what;
        std::function<void(Rows&)> breakIt;
        const char* reason;
    };
    // Index examples: inserting at 7 puts a second loop pair between iteration_end and
    // error_begin. Inserting at 8 puts the checkpoint right after error_begin. push_back lands the
    // retry after restoresystemconfig, inside the fatal section.
    const Case cases[] = {
        {"missing marker", [](Rows& r) { r.erase(r.begin() + 10); }, "fatal_begin"},
        {"two loop pairs",
         [](Rows& r) {
             r.insert(r.begin() + 7, {{0, "iteration_begin"}, {0, "iteration_end"}});
         },
         "exactly one \"iteration_begin\""},
        {"retry in the fatal section", [](Rows& r) { r.push_back({0, "retry"}); }, "cannot stand in the \"fatal_begin\""},
        {"checkpoint in the error section", [](Rows& r) { r.insert(r.begin() + 8, {0, "checkpoint"}); },
         "cannot stand in the \"error_begin\""},
        {"description after its reader", [](Rows& r) { r.insert(r.begin() + 1, {0, "verifysettings"}); },
         "\"verifysettings\" must come after \"systeminfo\""},
        {"battery outside the loop", [](Rows& r) { r.insert(r.begin(), {0, "battery"}); }, "inside the iteration loop"},
        {"a step the run never sends", [](Rows& r) { r.insert(r.begin(), {0, "off"}); }, "not a step the run sends"},
    };
    for (const Case& c : cases) {
        // Each case breaks a fresh copy, so one reason is tested at a time.
        Rows rows = kSound;
        c.breakIt(rows);
        const wxArrayString problems = AggregationRules::Check(rows);
        EXPECT_TRUE(Mentions(problems, c.reason)) << c.what;
    }
}
