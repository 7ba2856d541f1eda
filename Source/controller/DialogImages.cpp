/*
 * Finds the run windows' picture folder through Language, for a given language or the interface
 * one, and loads the program icon.
 */
#include "controller/DialogImages.h"

#include "common/ProgramIcon.h"
#include "database/Language.h"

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
    return ProgramIcon::Load("HALVREN_ICON");
}
