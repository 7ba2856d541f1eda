#pragma once

// Where the windows find their pictures, fonts and icons in the install.

#include <wx/icon.h>
#include <wx/string.h>

class PictureFolder {
public:
    /// "%BENCHMARK_DIR%/Images/<current language>", or the "english" folder when that one does
    /// not exist.
    static wxString Language();
    /// "%BENCHMARK_DIR%/Images" expanded.
    static wxString Images();
    /// The font family of one of the install's faces ("Halvren", "NotoSans", "NotoSansCJKsc",
    /// "NotoSansCJKjp"): the family its definition file in Images/fonts names, which the font
    /// configuration knows; the face name itself when there is no such file.
    static wxString FontFamily(const wxString& face);
    /// The icon of a resource name ("HALVREN_ICON", "HALVREN_RUN_ICON"), drawn in
    /// Images/icons (ProgramIcon); an invalid icon when its file is missing.
    static wxIcon Icon(const wxString& resource);
};
