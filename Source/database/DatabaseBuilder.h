#pragma once

#include <wx/string.h>

#include <vector>

/// Makes a new encrypted database file from SQL script files (the install's schema.sql and
/// seed.sql). Used when the install folder is assembled and by tests that need a fresh database.
class DatabaseBuilder {
public:
    /// Builds the database at path, keyed with the raw key (64 hexadecimal digits), by running
    /// the scripts in order inside one transaction. The file is built beside path and renamed
    /// over it only when complete, so a failed build leaves any earlier file as it was. Uses the
    /// process-wide connection: a database open before the call is closed. On failure returns
    /// false and sets error (never containing the key).
    static bool Build(const wxString& path, const wxString& key, const std::vector<wxString>& scripts,
                      wxString& error);
};
