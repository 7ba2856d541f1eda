/*
 * Holds the idle and running icons and one tooltip for the notification-area icon. The Show calls
 * switch the look and record it in running_, which also decides whether the menu's Stop item is
 * enabled.
 */
#include "app/Taskbar.h"

#include <wx/menu.h>

Taskbar::Taskbar() = default;

Taskbar::~Taskbar() = default;

void Taskbar::SetIdleIcon(const wxIcon& icon)
{
    idle_ = icon;
}

void Taskbar::SetRunningIcon(const wxIcon& icon)
{
    runningIcon_ = icon;
}

void Taskbar::ShowIdleIcon()
{
    running_ = false;
    if (idle_.IsOk())
        SetIcon(idle_, tooltip_);
}

void Taskbar::ShowRunningIcon()
{
    running_ = true;
    if (runningIcon_.IsOk())
        SetIcon(runningIcon_, tooltip_);
}

void Taskbar::SetTooltip(const wxString& text)
{
    const wxIcon& shown = running_ ? runningIcon_ : idle_;
    // An icon not yet set shows nothing now, but the text is still kept for the next switch.
    if (shown.IsOk())
        SetIcon(shown, text);
    tooltip_ = text;
}

wxMenu* Taskbar::CreatePopupMenu()
{
    auto* menu = new wxMenu(wxString(), 0);
    menu->Append(StopId, "&Stop", wxString());
    menu->Enable(StopId, running_);
    return menu;
}
