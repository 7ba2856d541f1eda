/*
 * Maps an icon resource name to a PNG file under the benchmark folder and loads it as an icon; a
 * missing or undecodable file gives an empty icon.
 */
#include "common/ProgramIcon.h"

#include "common/SystemUtils.h"

#include <wx/bitmap.h>
#include <wx/filefn.h>
#include <wx/image.h>

wxString ProgramIcon::File(const wxString& resource)
{
    return ExpandEnvVars("%BENCHMARK_DIR%/Images/icons/") + resource.Lower() + ".png";
}

wxIcon ProgramIcon::Load(const wxString& resource)
{
    wxIcon icon;
    const wxString path = File(resource);
    if (!wxFileExists(path))
        return icon;
    // The windows may be built before the application has registered its picture handlers.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // Only PNG is tried, because File always ends the name in ".png".
    const wxBitmap bitmap(path, wxBITMAP_TYPE_PNG);
    if (bitmap.IsOk())
        icon.CopyFromBitmap(bitmap);
    return icon;
}
