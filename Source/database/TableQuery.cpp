/*
 * Wraps SqlStatement::Exec for the table classes. Scalar reads return the value that a row
 * callback filled in when Exec returns 0, and a fixed failure value otherwise. List reads return
 * whatever rows were collected. Writes turn any non-zero result into -1. FormatTime and ParseTime
 * share one format, so a stored time reads back as the same local time.
 */
#include "database/TableQuery.h"

namespace {

// Times already stored in the database are parsed with this format, so changing it would make
// those times unreadable.
const char* const kTimeFormat = "%Y-%m-%d %H:%M:%S";

}  // namespace

int32_t TableQuery::Int(const wxString& sql, std::initializer_list<SqlParam> params, int32_t initial,
                        int32_t failure)
{
    int32_t value = initial;
    // value starts at initial, so a query with no rows returns it unchanged. With the defaults, no
    // row gives 0 and a failure gives -1.
    return SqlStatement::Exec(sql, params, SqlGetInt, &value) == 0 ? value : failure;
}

double TableQuery::Double(const wxString& sql, std::initializer_list<SqlParam> params, double initial,
                          double failure)
{
    double value = initial;
    return SqlStatement::Exec(sql, params, SqlGetDouble, &value) == 0 ? value : failure;
}

wxString TableQuery::String(const wxString& sql, std::initializer_list<SqlParam> params)
{
    wxString value;
    return SqlStatement::Exec(sql, params, SqlGetString, &value) == 0 ? value : wxString();
}

bool TableQuery::Bool(const wxString& sql, std::initializer_list<SqlParam> params)
{
    return SqlTextIsTrue(String(sql, params));
}

wxDateTime TableQuery::Time(const wxString& sql, std::initializer_list<SqlParam> params)
{
    return ParseTime(String(sql, params));
}

wxArrayString TableQuery::Strings(const wxString& sql, std::initializer_list<SqlParam> params)
{
    wxArrayString values;
    // The result of Exec is ignored here, so the rows collected before a failure are still
    // returned.
    SqlStatement::Exec(sql, params, SqlCollectStrings, &values);
    return values;
}

std::vector<int32_t> TableQuery::Ints(const wxString& sql, std::initializer_list<SqlParam> params)
{
    std::vector<int32_t> values;
    SqlStatement::Exec(sql, params, SqlCollectInts, &values);
    return values;
}

int32_t TableQuery::Write(const wxString& sql, std::initializer_list<SqlParam> params)
{
    return SqlStatement::Exec(sql, params) == 0 ? 0 : -1;
}

wxString TableQuery::FormatTime(const wxDateTime& time)
{
    // Formatting an invalid date-time would assert; it stands for "not set".
    return time.IsValid() ? time.Format(kTimeFormat, wxDateTime::Local) : wxString();
}

wxDateTime TableQuery::ParseTime(const wxString& text)
{
    wxDateTime time;
    // Empty text stands for an unset time and is returned as invalid without being parsed.
    if (text.empty())
        return wxInvalidDateTime;
    wxString::const_iterator end;
    // Checking end rejects text that only starts with a valid time, such as a valid time followed
    // by a trailing blank.
    if (!time.ParseFormat(text, kTimeFormat, &end) || end != text.end())
        return wxInvalidDateTime;
    return time;
}
