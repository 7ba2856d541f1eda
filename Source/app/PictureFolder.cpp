/*
 * Resolves the install's picture and font locations under the expanded benchmark directory, and
 * reads a face's font family from its XML definition file.
 */
#include "app/PictureFolder.h"

#include "common/ProgramIcon.h"
#include "common/SystemUtils.h"
#include "common/Xml2Document.h"
#include "database/Language.h"

#include <wx/filefn.h>
#include <wx/filename.h>

wxString PictureFolder::Images()
{
    return ExpandEnvVars("%BENCHMARK_DIR%/Images");
}

wxString PictureFolder::Language()
{
    return ::Language::ImageFolder(::Language::GetLanguage());
}

wxString PictureFolder::FontFamily(const wxString& face)
{
    // The definition files are named after the regular face of each family.
    const wxString file = Images() + "/fonts/" + face + (face == "Halvren" ? "" : "-Regular") + ".xml";
    // A missing file, a document that does not load, or an empty "family" attribute each fall back
    // to the face name.
    if (!wxFileExists(file))
        return face;
    Xml2Document document;
    if (!document.LoadFromFile(wxFileName(file)))
        return face;
    // For example, "NotoSans" reads Images/fonts/NotoSans-Regular.xml, while "Halvren" reads
    // Images/fonts/Halvren.xml.
    const wxString family = document.GetRootNode().GetAttribute("family");
    return family.empty() ? face : family;
}

wxIcon PictureFolder::Icon(const wxString& resource)
{
    return ProgramIcon::Load(resource);
}
