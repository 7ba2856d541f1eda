#include "AppTestSupport.h"

#include "app/StandAloneApp.h"
#include "database/SqlDatabase.h"
#include "platform/AutostartEntries.h"

#include <sqlcipher/sqlite3.h>

namespace apptest {

int CountLogLines(const std::string& fragment)
{
    int count = -1;
    sqlite3_stmt* statement = nullptr;
    if (SqlDatabase::Prepare("SELECT COUNT(*) FROM log WHERE message LIKE :text", statement) != 0)
        return -1;
    SqlDatabase::BindText(statement, ":text", wxString::FromUTF8("%" + fragment + "%"));
    if (sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int(statement, 0);
    SqlDatabase::Finalize(statement);
    return count;
}

std::string RunEntry()
{
    return platform::AutostartEntries::EntryPath(StandAloneApp::RunValueName);
}

}  // namespace apptest
