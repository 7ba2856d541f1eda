#pragma once

#include <wx/icon.h>
#include <wx/string.h>

/// Where the run windows find their pictures: "%BENCHMARK_DIR%/Images/<language>", or the
/// "english" folder when the language has no folder of its own (or cannot be read).
class DialogImages {
public:
    /// The picture folder of the interface language, without a trailing separator.
    static wxString Folder();
    /// The picture folder of the language, falling back to "english".
    static wxString FolderFor(const wxString& language);
    /// The program's icon "HALVREN_ICON" (ProgramIcon: the one the main windows wear too); an
    /// empty icon when it is missing, which the windows simply go without.
    static wxIcon AppIcon();
};
