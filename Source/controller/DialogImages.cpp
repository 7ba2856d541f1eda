#include "controller/DialogImages.h"

#include "common/SystemUtils.h"
#include "database/Language.h"

#include <wx/bitmap.h>
#include <wx/filefn.h>
#include <wx/image.h>

wxString DialogImages::FolderFor(const wxString& language)
{
    return Language::ImageFolder(language);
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
