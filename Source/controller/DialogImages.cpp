#include "controller/DialogImages.h"

#include "common/SystemUtils.h"
#include "database/Language.h"

#include <wx/bitmap.h>
#include <wx/filefn.h>
#include <wx/image.h>

namespace {

// A language name from the database becomes part of a path: only plain names are taken.
bool IsPlainName(const wxString& name)
{
    if (name.empty())
        return false;
    for (const wxUniChar c : name) {
        if (!((c >= 'a' && c <= 'z') || c == '_'))
            return false;
    }
    return true;
}

}  // namespace

wxString DialogImages::FolderFor(const wxString& language)
{
    const wxString images = ExpandEnvVars("%BENCHMARK_DIR%/Images");
    // An empty name (the language could not be read) would give the Images folder itself,
    // which holds no pictures: english stands in.
    if (IsPlainName(language) && wxDirExists(images + "/" + language))
        return images + "/" + language;
    return images + "/english";
}

wxString DialogImages::Folder()
{
    return FolderFor(Language::GetLanguage());
}

wxIcon DialogImages::AppIcon()
{
    wxIcon icon;
    const wxString path = FolderFor("english") + "/HALVREN_ICON.png";
    if (!wxFileExists(path))
        return icon;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const wxBitmap bitmap(path, wxBITMAP_TYPE_PNG);
    if (bitmap.IsOk())
        icon.CopyFromBitmap(bitmap);
    return icon;
}
