/*
 * Keeps the project rows. Insert creates a run's row with the next id and the start time, and each
 * getter or setter reads or writes one column of the row named by id through a single bound
 * TableQuery statement. No state is held between calls; the highest id in the table decides which
 * id comes next. The scenario list is one comma-joined text that SetScenarioList writes and
 * GetScenarioList splits again.
 */
#include "database/Project.h"

#include "database/TableQuery.h"

int32_t Project::CreateInstance()
{
    // Counting the rows is the only check: a negative count means the table cannot be used.
    return GetCount() < 0 ? -1 : 0;
}

int32_t Project::Insert(const wxString& name, int32_t iterations, const wxString& scenarioList, bool energyTest,
                        bool batteryTest)
{
    // The next id follows the highest one, not the row count: after a failed count or with a
    // gap in the ids the count would reuse an existing id (the run could not start) or give
    // the new run an id below an older one (the windows would show the older run as newest).
    const int32_t maxId = GetMaxId();
    // A failed read stops here, before any id is picked. An empty table gives 0, so the first run
    // gets id 1.
    if (maxId < 0)
        return -1;
    const int32_t id = maxId + 1;
    // The start time is taken at insert, in the text form that TableQuery::FormatTime produces.
    const wxString start = TableQuery::FormatTime(wxDateTime::Now());
    const int32_t rc = TableQuery::Write(
        "INSERT INTO project (id, name, iterations, scenario_list, start_time, end_time, energy_test, "
        "battery_test, valid, submitted, error_number, error_message) "
        "VALUES (?1, ?2, ?3, ?4, ?5, NULL, ?6, ?7, 0, 0, 0, NULL)",
        {id, name, iterations, scenarioList, start, energyTest ? 1 : 0, batteryTest ? 1 : 0});
    // The caller receives the id it must pass to every other method, not the status of the write.
    return rc == 0 ? id : -1;
}

int32_t Project::GetCount()
{
    return TableQuery::Int("SELECT COUNT(*) FROM project", {});
}

int32_t Project::GetMaxId()
{
    return TableQuery::Int("SELECT MAX(id) FROM project", {});
}

wxArrayString Project::GetNames()
{
    return TableQuery::Strings("SELECT name FROM project", {});
}

wxString Project::GetName(int32_t id)
{
    return TableQuery::String("SELECT name FROM project WHERE id = ?1", {id});
}

int32_t Project::GetIterations(int32_t id)
{
    return TableQuery::Int("SELECT iterations FROM project WHERE id = ?1", {id});
}

wxArrayString Project::GetScenarioList(int32_t id)
{
    const wxString text = TableQuery::String("SELECT scenario_list FROM project WHERE id = ?1", {id});
    wxArrayString list;
    // An empty stored text gives an empty list rather than one empty entry.
    if (text.empty())
        return list;
    // Split exactly at each ",": entries are kept as stored, empty ones included.
    size_t start = 0;
    // Example: "A,,B" gives "A", "", "B", and "A," gives "A" and "", because the text after the
    // last comma is always added.
    for (;;) {
        const size_t comma = text.find(',', start);
        if (comma == wxString::npos) {
            list.Add(text.substr(start));
            return list;
        }
        list.Add(text.substr(start, comma - start));
        start = comma + 1;
    }
}

int32_t Project::GetErrorNumber(int32_t id)
{
    return TableQuery::Int("SELECT error_number FROM project WHERE id = ?1", {id});
}

wxString Project::GetErrorMessage(int32_t id)
{
    return TableQuery::String("SELECT error_message FROM project WHERE id = ?1", {id});
}

wxDateTime Project::GetEndTime(int32_t id)
{
    return TableQuery::Time("SELECT end_time FROM project WHERE id = ?1", {id});
}

wxDateTime Project::GetBatteryStart(int32_t id)
{
    return TableQuery::Time("SELECT battery_start FROM project WHERE id = ?1", {id});
}

bool Project::IsValid(int32_t id)
{
    return TableQuery::Bool("SELECT valid FROM project WHERE id = ?1", {id});
}

bool Project::IsBatteryTest(int32_t id)
{
    return TableQuery::Bool("SELECT battery_test FROM project WHERE id = ?1", {id});
}

bool Project::IsEnergyTest(int32_t id)
{
    return TableQuery::Bool("SELECT energy_test FROM project WHERE id = ?1", {id});
}

int32_t Project::SetName(int32_t id, const wxString& name)
{
    return TableQuery::Write("UPDATE project SET name = ?1 WHERE id = ?2", {name, id});
}

int32_t Project::SetIterations(int32_t id, int32_t iterations)
{
    return TableQuery::Write("UPDATE project SET iterations = ?1 WHERE id = ?2", {iterations, id});
}

int32_t Project::SetScenarioList(int32_t id, const wxArrayString& scenarios)
{
    // wxJoin with escape character 0 inserts no escapes, so an abbreviation holding a comma comes
    // back from GetScenarioList as two entries. A list of one empty abbreviation is stored as an
    // empty text and reads back as an empty list.
    return TableQuery::Write("UPDATE project SET scenario_list = ?1 WHERE id = ?2", {wxJoin(scenarios, ',', 0), id});
}

int32_t Project::SetEnergyTest(int32_t id, bool energyTest)
{
    // Flags are stored as 1 or 0.
    return TableQuery::Write("UPDATE project SET energy_test = ?1 WHERE id = ?2", {energyTest ? 1 : 0, id});
}

int32_t Project::SetBatteryTest(int32_t id, bool batteryTest)
{
    return TableQuery::Write("UPDATE project SET battery_test = ?1 WHERE id = ?2", {batteryTest ? 1 : 0, id});
}

int32_t Project::SetBatteryDone(int32_t id, bool done)
{
    // Kept apart from battery_test; IsBatteryDone reads this column back.
    return TableQuery::Write("UPDATE project SET battery_done = ?1 WHERE id = ?2", {done ? 1 : 0, id});
}

bool Project::IsBatteryDone(int32_t id)
{
    return TableQuery::Bool("SELECT battery_done FROM project WHERE id = ?1", {id});
}

int32_t Project::SetValid(int32_t id, bool valid)
{
    return TableQuery::Write("UPDATE project SET valid = ?1 WHERE id = ?2", {valid ? 1 : 0, id});
}

int32_t Project::SetValidDesc(int32_t id, const wxString& description)
{
    // An empty description writes NULL instead of an empty text, which is why this case has its
    // own statement.
    if (description.empty())
        return TableQuery::Write("UPDATE project SET valid_desc = NULL WHERE id = ?1", {id});
    return TableQuery::Write("UPDATE project SET valid_desc = ?1 WHERE id = ?2", {description, id});
}

int32_t Project::SetErrorNumber(int32_t id, int32_t number)
{
    return TableQuery::Write("UPDATE project SET error_number = ?1 WHERE id = ?2", {number, id});
}

int32_t Project::SetErrorMessage(int32_t id, const wxString& message)
{
    return TableQuery::Write("UPDATE project SET error_message = ?1 WHERE id = ?2", {message, id});
}

int32_t Project::SetError(int32_t id, int32_t number, const wxString& message)
{
    // One statement sets the number and the text together, so a reader never sees the new number
    // with the old text.
    return TableQuery::Write("UPDATE project SET error_number = ?1, error_message = ?2 WHERE id = ?3",
                             {number, message, id});
}

int32_t Project::SetEndTime(int32_t id, const wxDateTime& time)
{
    // The time goes through TableQuery::FormatTime, like the start time in Insert, so all stored
    // times share one form.
    return TableQuery::Write("UPDATE project SET end_time = ?1 WHERE id = ?2", {TableQuery::FormatTime(time), id});
}

int32_t Project::SetBatteryStart(int32_t id, const wxDateTime& time)
{
    return TableQuery::Write("UPDATE project SET battery_start = ?1 WHERE id = ?2",
                             {TableQuery::FormatTime(time), id});
}

int32_t Project::SetBatteryEnd(int32_t id, const wxDateTime& time)
{
    return TableQuery::Write("UPDATE project SET battery_end = ?1 WHERE id = ?2", {TableQuery::FormatTime(time), id});
}
