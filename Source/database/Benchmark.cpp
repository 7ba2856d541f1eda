/*
 * Reads and updates rows of the benchmark table through SqlStatement, creating the instance on
 * first use.
 */
#include "database/Benchmark.h"

#include "database/SqlStatement.h"

Benchmark* Benchmark::instance = nullptr;

int Benchmark::Initialize()
{
    delete instance;
    instance = new Benchmark();
    return 0;
}

wxString Benchmark::GetValue(const wxString& key)
{
    if (!instance)
        Initialize();
    wxString value;
    // A missing key leaves the value empty, as a failed read does.
    if (SqlStatement::Exec("SELECT value FROM benchmark WHERE key = ?1", {key}, SqlGetString, &value) != 0)
        value.clear();
    return value;
}

int Benchmark::SetValue(const wxString& key, const wxString& value)
{
    if (!instance)
        Initialize();
    return SqlStatement::Exec("UPDATE benchmark SET value = ?1 WHERE key = ?2", {value, key}) == 0 ? 0 : -1;
}
