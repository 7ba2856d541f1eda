#pragma once

#include <wx/string.h>

/// Turns a file path named by a database row ("%BENCHMARK_DIR%/Scripts/...") into the path the
/// program may read or write: expanded, made absolute, its folder's links resolved, and only
/// when the file lies inside the install folder and is not itself a symbolic link. A changed
/// row can thus never make the program read, overwrite or delete a file elsewhere.
class InstallPath {
public:
    /// The checked path, or an empty text (with a warning naming the caller) when the row's
    /// path leads outside the install folder.
    static wxString Resolve(const wxString& rowPath, const char* caller);

    InstallPath() = delete;
};
