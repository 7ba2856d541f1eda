/*
 * Reads the workload's description tables (scenario, scenario_opid, scenario_script,
 * scenario_encrypt, scenario_hash) with one bound statement per method, and writes only an
 * encrypted file's status. Per-column reads of a (sub-)scenario or of a script share statements
 * built by the two local helpers. Ordered walks over scripts, encrypted files and digests start
 * with a First call and go on with repeated Next calls, each returning the id that the following
 * Next call needs. Lists are returned in whatever order SQLite yields them, since those statements
 * have no ORDER BY.
 */
#include "database/Scenario.h"

#include "database/TableQuery.h"

namespace {

// The statement that reads one column (a literal of this file) of a (sub-)scenario's row.
wxString ScenarioColumn(const char* column)
{
    // The column name is formatted into the SQL text, so only this file's literals may be passed;
    // the ids stay bound parameters.
    return wxString::Format("SELECT %s FROM scenario WHERE scenario_id = ?1 AND subscenario_id = ?2", column);
}

// The statement that reads one column (a literal of this file) of a script's row.
wxString ScriptColumn(const char* column)
{
    return wxString::Format("SELECT %s FROM scenario_script WHERE id = ?1", column);
}

}  // namespace

int32_t Scenario::GetIdByAbbr(const wxString& abbr)
{
    // Not limited to sub-scenario 0, so a sub-scenario row carrying the same abbreviation also
    // matches.
    return TableQuery::Int("SELECT scenario_id FROM scenario WHERE abbr = ?1", {abbr});
}

wxString Scenario::GetName(int32_t scenarioId, int32_t subscenarioId)
{
    return TableQuery::String(ScenarioColumn("name"), {scenarioId, subscenarioId});
}

wxString Scenario::GetAbbr(int32_t scenarioId, int32_t subscenarioId)
{
    return TableQuery::String(ScenarioColumn("abbr"), {scenarioId, subscenarioId});
}

int32_t Scenario::GetCalibration(int32_t scenarioId, int32_t subscenarioId)
{
    return TableQuery::Int(ScenarioColumn("calibration"), {scenarioId, subscenarioId});
}

double Scenario::GetEnergyCalibration(int32_t scenarioId, int32_t subscenarioId)
{
    return TableQuery::Double(ScenarioColumn("energy_cal"), {scenarioId, subscenarioId});
}

int32_t Scenario::GetOpCount(int32_t scenarioId, int32_t subscenarioId)
{
    return TableQuery::Int(ScenarioColumn("opcount"), {scenarioId, subscenarioId});
}

int32_t Scenario::GetTimeout(int32_t scenarioId, int32_t subscenarioId)
{
    return TableQuery::Int(ScenarioColumn("timeout"), {scenarioId, subscenarioId});
}

bool Scenario::IsEnabled(int32_t scenarioId, int32_t subscenarioId)
{
    return TableQuery::Bool(ScenarioColumn("enabled"), {scenarioId, subscenarioId});
}

bool Scenario::IsUsedInOverall(int32_t scenarioId, int32_t subscenarioId)
{
    return TableQuery::Bool(ScenarioColumn("use_overall"), {scenarioId, subscenarioId});
}

wxArrayString Scenario::GetEnabledAbbrs()
{
    // Only sub-scenario 0 rows are listed, so each enabled scenario appears once, without its
    // sub-scenarios.
    return TableQuery::Strings("SELECT abbr FROM scenario WHERE enabled = 1 AND subscenario_id = 0", {});
}

wxArrayString Scenario::GetOverallAbbrs()
{
    return TableQuery::Strings("SELECT abbr FROM scenario WHERE use_overall = 1 AND subscenario_id = 0", {});
}

int32_t Scenario::GetSubscenarioCount(int32_t scenarioId)
{
    // The condition subscenario_id > 0 leaves out the scenario's own row.
    return TableQuery::Int("SELECT COUNT(*) FROM scenario WHERE scenario_id = ?1 AND subscenario_id > 0", {scenarioId});
}

std::vector<int32_t> Scenario::GetSubscenarioIds(int32_t scenarioId)
{
    return TableQuery::Ints("SELECT subscenario_id FROM scenario WHERE scenario_id = ?1 AND subscenario_id > 0",
                            {scenarioId});
}

wxArrayString Scenario::GetOpids(int32_t scenarioId, int32_t subscenarioId)
{
    // Opids come back as texts, the form that Measure::GetOpidsRuntime takes and parses.
    return TableQuery::Strings("SELECT opid FROM scenario_opid WHERE scenario_id = ?1 AND subscenario_id = ?2",
                               {scenarioId, subscenarioId});
}

int32_t Scenario::CountOpids(int32_t scenarioId, int32_t subscenarioId)
{
    return TableQuery::Int("SELECT COUNT(opid) FROM scenario_opid WHERE scenario_id = ?1 AND subscenario_id = ?2",
                           {scenarioId, subscenarioId});
}

int32_t Scenario::CountSubscenarioOpids(int32_t scenarioId, const std::vector<int32_t>& subscenarioIds)
{
    // The ids are bound one by one; the list of placeholders is the only variable SQL text.
    wxString sql = "SELECT COUNT(opid) FROM scenario_opid WHERE scenario_id = ?1 AND subscenario_id IN (";
    // Example: ids {3, 5} give "IN (?2,?3)", and then ?1 is bound to the scenario, ?2 to 3 and ?3
    // to 5. An empty list leaves "IN ()", which SQLite accepts as matching nothing, so the count
    // is 0.
    for (size_t i = 0; i < subscenarioIds.size(); ++i)
        sql << (i ? "," : "") << "?" << (i + 2);
    sql << ")";
    SqlStatement st(sql);
    // Any failed bind gives -1 before the statement runs.
    if (!st.Bind(1, scenarioId))
        return -1;
    for (size_t i = 0; i < subscenarioIds.size(); ++i)
        if (!st.Bind(static_cast<int>(i) + 2, subscenarioIds[i]))
            return -1;
    int32_t count = 0;
    // A failed run also gives -1.
    return st.Run(SqlGetInt, &count) == 0 ? count : -1;
}

int32_t Scenario::GetScriptCount(int32_t scenarioId)
{
    // Counts the scripts of all sections together; the overload below narrows the count to one
    // section.
    return TableQuery::Int("SELECT COUNT(*) FROM scenario_script WHERE scenario_id = ?1", {scenarioId});
}

int32_t Scenario::GetScriptCount(int32_t scenarioId, const wxString& scriptType)
{
    return TableQuery::Int("SELECT COUNT(*) FROM scenario_script WHERE scenario_id = ?1 AND script_type = ?2",
                           {scenarioId, scriptType});
}

// The walks name their order: "the next row" is the next higher id, whatever order the engine
// would otherwise return rows in.

int32_t Scenario::GetFirstScriptId(int32_t scenarioId, const wxString& scriptType)
{
    // Example: with section ids 4, 7 and 9, First gives 4, Next(4) gives 7, Next(7) gives 9, and
    // Next(9) finds no row, which ends the walk.
    return TableQuery::Int(
        "SELECT id FROM scenario_script WHERE scenario_id = ?1 AND script_type = ?2 ORDER BY id LIMIT 1",
        {scenarioId, scriptType});
}

int32_t Scenario::GetNextScriptId(int32_t id, int32_t scenarioId, const wxString& scriptType)
{
    // The id serves only as a lower bound, so the walk does not need the row it names to still
    // exist.
    return TableQuery::Int(
        "SELECT id FROM scenario_script WHERE id > ?1 AND scenario_id = ?2 AND script_type = ?3 ORDER BY id LIMIT 1",
        {id, scenarioId, scriptType});
}

wxString Scenario::GetScriptExecutable(int32_t id)
{
    return TableQuery::String(ScriptColumn("executable"), {id});
}

wxString Scenario::GetScriptName(int32_t id)
{
    return TableQuery::String(ScriptColumn("name"), {id});
}

int32_t Scenario::GetScriptPause(int32_t id)
{
    return TableQuery::Int(ScriptColumn("pause"), {id});
}

int32_t Scenario::GetScriptPauseUntil(int32_t id)
{
    return TableQuery::Int(ScriptColumn("pause_until"), {id});
}

int32_t Scenario::GetScriptScreenOff(int32_t id)
{
    return TableQuery::Int(ScriptColumn("screen_off"), {id});
}

int32_t Scenario::GetScriptScreenOn(int32_t id)
{
    return TableQuery::Int(ScriptColumn("screen_on"), {id});
}

bool Scenario::IsScriptBackground(int32_t id)
{
    return TableQuery::Bool(ScriptColumn("background"), {id});
}

bool Scenario::IsScriptConcurrent(int32_t id)
{
    return TableQuery::Bool(ScriptColumn("concurrent"), {id});
}

int32_t Scenario::GetFirstEncryptId(int32_t scenarioId)
{
    return TableQuery::Int("SELECT id FROM scenario_encrypt WHERE scenario_id = ?1 ORDER BY id LIMIT 1", {scenarioId});
}

int32_t Scenario::GetNextEncryptId(int32_t id, int32_t scenarioId)
{
    return TableQuery::Int("SELECT id FROM scenario_encrypt WHERE id > ?1 AND scenario_id = ?2 ORDER BY id LIMIT 1",
                           {id, scenarioId});
}

int32_t Scenario::GetFirstEncryptIdByStatus(int32_t status)
{
    // Runs over the files of every scenario, matched by status alone.
    return TableQuery::Int("SELECT id FROM scenario_encrypt WHERE file_status = ?1 ORDER BY id LIMIT 1", {status});
}

int32_t Scenario::GetNextEncryptIdByStatus(int32_t id, int32_t status)
{
    // The status test applies to the rows after id, not to id itself. A caller may therefore
    // change the current file's status with SetEncryptFileStatus mid-walk, and Next still
    // continues from it.
    return TableQuery::Int("SELECT id FROM scenario_encrypt WHERE id > ?1 AND file_status = ?2 ORDER BY id LIMIT 1",
                           {id, status});
}

wxString Scenario::GetEncryptPath(int32_t id)
{
    return TableQuery::String("SELECT path FROM scenario_encrypt WHERE id = ?1", {id});
}

wxString Scenario::GetEncryptType(int32_t id)
{
    return TableQuery::String("SELECT type FROM scenario_encrypt WHERE id = ?1", {id});
}

int32_t Scenario::SetEncryptFileStatus(int32_t id, int32_t status)
{
    return TableQuery::Write("UPDATE scenario_encrypt SET file_status = ?1 WHERE id = ?2", {status, id});
}

int32_t Scenario::GetFirstHashId(int32_t scenarioId)
{
    // Digest rows are walked the same way as scripts, by ascending id within one scenario.
    return TableQuery::Int("SELECT id FROM scenario_hash WHERE scenario_id = ?1 ORDER BY id LIMIT 1", {scenarioId});
}

int32_t Scenario::GetNextHashId(int32_t id, int32_t scenarioId)
{
    return TableQuery::Int("SELECT id FROM scenario_hash WHERE id > ?1 AND scenario_id = ?2 ORDER BY id LIMIT 1",
                           {id, scenarioId});
}

wxString Scenario::GetHashPath(int32_t id)
{
    return TableQuery::String("SELECT path FROM scenario_hash WHERE id = ?1", {id});
}

wxString Scenario::GetHashType(int32_t id)
{
    return TableQuery::String("SELECT type FROM scenario_hash WHERE id = ?1", {id});
}

wxString Scenario::GetHash(int32_t id)
{
    // Returns the stored expected digest text as it is; no comparison with a computed digest
    // happens here.
    return TableQuery::String("SELECT hash FROM scenario_hash WHERE id = ?1", {id});
}
