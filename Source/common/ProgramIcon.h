#pragma once

#include <wx/icon.h>
#include <wx/string.h>

/// The program's icons, the same in every language: one file per icon in
/// "%BENCHMARK_DIR%/Images/icons", which every window of the program reads (main windows and
/// run windows alike).
class ProgramIcon {
public:
    /// The file of an icon resource ("HALVREN_ICON", "HALVREN_RUN_ICON"):
    /// "%BENCHMARK_DIR%/Images/icons/<resource in lower case>.png".
    static wxString File(const wxString& resource);
    /// The icon of the resource; an empty icon when its file is missing or unreadable, which
    /// the windows simply go without.
    static wxIcon Load(const wxString& resource);
};
