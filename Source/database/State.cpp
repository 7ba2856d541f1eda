/*
 * Keeps a run's keys as text in the table state, reading and writing them through
 * SqlStatement::Exec with bound parameters. GetInt, GetBool and GetStatus all build on GetValue,
 * while SetInt and SetStatus build on SetValue. The status is stored as the text at its RunStatus
 * position in kStatusNames, and GetStatusName and GetStatus convert in both directions.
 * ResetForNewRun rewrites many keys at once inside a single transaction.
 */
#include "database/State.h"

#include "database/DatabaseKeys.h"
#include "database/SqlStatement.h"

#include <iterator>

State* State::instance = nullptr;

namespace {

// Position i holds the text of RunStatus i, so RunStatusResume (3) is stored as "resume"; a new
// status needs the same position here and in the enum.
const char* const kStatusNames[] = {"newrun", "completed", "unknown", "resume", "canceled", "batterydone"};

}  // namespace

int State::CreateInstance()
{
    // Deleting the old instance first means any pointer to it is no longer valid after this call.
    delete instance;
    instance = new State();
    return 0;
}

wxString State::GetStatusName(RunStatus status)
{
    const int index = static_cast<int>(status);
    // An id outside 0..5 gives empty text, which SetStatus would store and GetStatus would read
    // back as RunStatusUnknown.
    return index >= 0 && index < static_cast<int>(std::size(kStatusNames)) ? wxString(kStatusNames[index])
                                                                             : wxString();
}

wxString State::GetValue(const wxString& key)
{
    if (!instance)
        CreateInstance();
    wxString value;
    // A failed read may have filled part of value, so it is cleared to give the same empty result
    // as a missing row.
    if (SqlStatement::Exec("SELECT value FROM state WHERE key = ?1", {key}, SqlGetString, &value) != 0)
        value.clear();
    return value;
}

int32_t State::GetInt(const wxString& key)
{
    const wxString value = GetValue(key);
    // NULL, a missing row and a stored "-1" all read as -1 and cannot be told apart.
    return value.empty() ? -1 : SqlTextToInt(value.utf8_str());
}

bool State::GetBool(const wxString& key)
{
    return SqlTextIsTrue(GetValue(key));
}

RunStatus State::GetStatus()
{
    const wxString value = GetValue(DatabaseKeys::StateKey::Status);
    // The comparison is exact and case-sensitive, so "Resume" reads as RunStatusUnknown.
    for (size_t i = 0; i < std::size(kStatusNames); ++i)
        if (value == kStatusNames[i])
            return static_cast<RunStatus>(i);
    return RunStatusUnknown;
}

int State::SetValue(const wxString& key, const wxString& value)
{
    if (!instance)
        CreateInstance();
    return SqlStatement::Exec("UPDATE state SET value = ?1 WHERE key = ?2", {value, key}) == 0 ? 0 : -1;
}

int State::SetInt(const wxString& key, int32_t value)
{
    return SetValue(key, wxString::Format("%d", value));
}

int State::SetStatus(RunStatus status)
{
    return SetValue(DatabaseKeys::StateKey::Status, GetStatusName(status));
}

int State::ResetForNewRun()
{
    static const char* const statements[] = {
        "UPDATE state SET value = NULL WHERE key <> 'status'",
        "UPDATE state SET value = 'newrun' WHERE key = 'status'",
        "UPDATE state SET value = '0' WHERE key = 'verification_step_completed'",
    };
    // One transaction: a process that dies half-way must not leave the keys cleared under a
    // status that still says a run is in progress.
    if (SqlStatement::Exec("BEGIN IMMEDIATE", {}) != 0)
        return 1;
    // The order matters: the first statement nulls every key but status, so the verification flag
    // must be set to '0' after it, or it would be cleared again.
    for (const char* sql : statements) {
        if (SqlStatement::Exec(sql, {}) != 0) {
            // The result of ROLLBACK is not checked; the caller gets 1, not the -1 that SetValue
            // uses.
            SqlStatement::Exec("ROLLBACK", {});
            return 1;
        }
    }
    if (SqlStatement::Exec("COMMIT", {}) != 0) {
        SqlStatement::Exec("ROLLBACK", {});
        return 1;
    }
    return 0;
}
