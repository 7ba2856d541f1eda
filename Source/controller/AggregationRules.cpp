/*
 * Reads the aggregation list from the database and checks its structure. Check splits the rows at
 * the first "error_begin" and "fatal_begin" markers into run steps, an error section and a fatal
 * section. It tests each part against its allowed step set and its ordering rules, collecting
 * every problem as a message instead of stopping at the first; step numbers in messages are
 * 1-based.
 */
#include "controller/AggregationRules.h"

#include "database/TableQuery.h"

#include <algorithm>
#include <set>

namespace {

// Types allowed before "error_begin"; any other type there, such as "retry", is reported as a
// run-step problem.
const std::set<wxString> kRunSteps = {
    "reboot", "idle", "scenario_initialize", "setuimode", "scenario_script", "scenario_verify", "security",
    "decrypt", "encrypt", "processidletasks", "checkpoint", "prefetchfolder", "verifysettings", "systeminfo",
    "runsystemconfig", "restoresystemconfig", "saveprefetch", "disablenetwork", "enablenetwork",
    "iteration_begin", "iteration_end", "battery"};
// Base set for both sections; each section loop below excludes further types from it.
const std::set<wxString> kSectionSteps = {"cleansnapshot", "retry", "screencapture", "prefetchfolder",
                                           "saveprefetch", "idle", "checkpoint", "enablenetwork",
                                           "restoresystemconfig", "reboot", "decrypt", "encrypt"};

// Index of the first row of that type in [from, to), clamped to the list size; -1 when there is
// none.
int Find(const std::vector<AggregationRules::Row>& rows, const wxString& type, size_t from, size_t to)
{
    for (size_t i = from; i < to && i < rows.size(); ++i) {
        if (rows[i].second == type)
            return static_cast<int>(i);
    }
    return -1;
}

int CountOf(const std::vector<AggregationRules::Row>& rows, const wxString& type, size_t from, size_t to)
{
    int count = 0;
    for (size_t i = from; i < to && i < rows.size(); ++i)
        count += rows[i].second == type ? 1 : 0;
    return count;
}

}  // namespace

std::vector<AggregationRules::Row> AggregationRules::ReadList()
{
    std::vector<Row> rows;
    // Rows keep ascending id order, which Check reads as step order; each id then costs two more
    // queries.
    const std::vector<int32_t> ids = TableQuery::Ints("SELECT id FROM aggregation ORDER BY id", {});
    for (const int32_t id : ids) {
        rows.emplace_back(TableQuery::Int("SELECT scenario_id FROM aggregation WHERE id = ?1", {id}),
                          TableQuery::String("SELECT type FROM aggregation WHERE id = ?1", {id}));
    }
    return rows;
}

wxArrayString AggregationRules::Check(const std::vector<Row>& rows)
{
    wxArrayString problems;
    const size_t n = rows.size();
    // Find gives the first marker even when CountOf below reports duplicates, and the sections are
    // cut at those first markers.
    const int errorBegin = Find(rows, "error_begin", 0, n);
    const int fatalBegin = Find(rows, "fatal_begin", 0, n);
    if (CountOf(rows, "error_begin", 0, n) != 1)
        problems.Add("the list needs exactly one \"error_begin\" marker");
    if (CountOf(rows, "fatal_begin", 0, n) != 1)
        problems.Add("the list needs exactly one \"fatal_begin\" marker");
    // Without both markers in order the section bounds are undefined, so checking stops here.
    if (errorBegin < 0 || fatalBegin < 0 || fatalBegin < errorBegin) {
        problems.Add("\"error_begin\" must come before \"fatal_begin\"");
        return problems;
    }
    const size_t runEnd = static_cast<size_t>(errorBegin);
    if (runEnd == 0)
        problems.Add("the list has no run steps before its sections");

    for (size_t i = 0; i < runEnd; ++i) {
        if (!kRunSteps.count(rows[i].second))
            problems.Add(wxString::Format("run step %zu \"%s\" is not a step the run sends", i + 1, rows[i].second));
    }
    // Loop markers are located only among run steps but counted over the whole list, so one placed
    // in a section passes the count and fails the order test.
    const int loopBegin = Find(rows, "iteration_begin", 0, runEnd);
    const int loopEnd = Find(rows, "iteration_end", 0, runEnd);
    if (CountOf(rows, "iteration_begin", 0, n) != 1 || CountOf(rows, "iteration_end", 0, n) != 1)
        problems.Add("the run needs exactly one \"iteration_begin\" and one \"iteration_end\"");
    else if (loopBegin < 0 || loopEnd < 0 || loopEnd < loopBegin)
        problems.Add("\"iteration_begin\" must come before \"iteration_end\" among the run steps");
    const int systemInfo = Find(rows, "systeminfo", 0, runEnd);
    for (const char* reader : {"verifysettings", "setuimode"}) {
        const int at = Find(rows, reader, 0, runEnd);
        // A reader placed before "systeminfo", or present with no "systeminfo" at all, is
        // reported.
        if (at >= 0 && (systemInfo < 0 || at < systemInfo))
            problems.Add(wxString::Format("\"%s\" must come after \"systeminfo\"", reader));
    }
    const int runConfig = Find(rows, "runsystemconfig", 0, runEnd);
    const int uiMode = Find(rows, "setuimode", 0, runEnd);
    if (uiMode >= 0 && (runConfig < 0 || uiMode < runConfig))
        problems.Add("\"setuimode\" must come after \"runsystemconfig\"");
    for (const char* inLoop : {"battery", "checkpoint"}) {
        for (size_t i = 0; i < runEnd; ++i) {
            // The row must lie strictly between the loop markers; with no "iteration_end", loopEnd
            // is -1 and every such row is reported.
            if (rows[i].second == inLoop && !(loopBegin >= 0 && static_cast<int>(i) > loopBegin && static_cast<int>(i) < loopEnd))
                problems.Add(wxString::Format("\"%s\" at step %zu must be inside the iteration loop", inLoop, i + 1));
        }
    }

    // The error section: a retry is its last row, and nothing in it may restart the machine or
    // reset the retry count.
    const size_t errorFrom = runEnd + 1;
    // The error section lies strictly between the two markers, which are themselves excluded.
    const size_t errorTo = static_cast<size_t>(fatalBegin);
    // Example: systeminfo, iteration_begin, checkpoint, iteration_end, error_begin, retry,
    // fatal_begin, reboot gives runEnd 4. The error section is row 5 alone, where retry is last
    // because 6 equals errorTo. The fatal section is row 7, where reboot is last because 8 equals
    // n, so no problem is reported.
    for (size_t i = errorFrom; i < errorTo; ++i) {
        const wxString& type = rows[i].second;
        if (!kSectionSteps.count(type) || type == "checkpoint" || type == "reboot" || type == "idle")
            problems.Add(wxString::Format("\"%s\" cannot stand in the \"error_begin\" section", type));
        if (type == "retry" && i + 1 != errorTo)
            problems.Add("\"retry\" must be the last row of the \"error_begin\" section");
    }
    // The fatal section: no retry (it would start the section again), a reboot only at its end.
    for (size_t i = errorTo + 1; i < n; ++i) {
        const wxString& type = rows[i].second;
        if (!kSectionSteps.count(type) || type == "retry" || type == "idle" || type == "checkpoint")
            problems.Add(wxString::Format("\"%s\" cannot stand in the \"fatal_begin\" section", type));
        if (type == "reboot" && i + 1 != n)
            problems.Add("\"reboot\" may only be the last row of the \"fatal_begin\" section");
    }
    return problems;
}
