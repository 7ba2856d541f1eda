/*
 * Moves the window so that the client point grabbed at Down stays under the cursor.
 */
#include "app/WindowDrag.h"

#include <wx/window.h>

void WindowDrag::Measure(const wxWindow& window, const wxSize& clientSize)
{
    const wxSize outer = window.GetSize();
    borderWidth_ = (outer.x - clientSize.x) / 2;
    // A 420 × 330 window around a 400 × 300 client area gives a border of 10 and a caption of 30 -
    // 10 = 20.
    captionHeight_ = (outer.y - clientSize.y) - borderWidth_;
}

void WindowDrag::Down(wxWindow& window, const wxPoint& client)
{
    start_ = client;
    dragging_ = true;
    if (!window.HasCapture())
        window.CaptureMouse();
}

void WindowDrag::Move(wxWindow& window, const wxPoint& client) const
{
    if (!dragging_)
        return;
    const wxPoint screen = window.ClientToScreen(client);
    window.Move(screen.x - start_.x - borderWidth_, screen.y - start_.y - captionHeight_);
}

void WindowDrag::Up(wxWindow& window)
{
    start_ = wxPoint(-1, -1);
    dragging_ = false;
    if (window.HasCapture())
        window.ReleaseMouse();
}

void WindowDrag::Lost(wxWindow& window)
{
    dragging_ = false;
    if (window.HasCapture())
        window.ReleaseMouse();
}
