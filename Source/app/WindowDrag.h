#pragma once

// Dragging a caption-less window by its background: a left-button press (in the window's client
// coordinates) starts it and captures the mouse, motions move the window, the release or the
// loss of the capture ends it.

#include <wx/gdicmn.h>

class wxWindow;

class WindowDrag {
public:
    /// The offsets of the client area inside the window, measured once the window has its size.
    void Measure(const wxWindow& window, const wxSize& clientSize);
    void Down(wxWindow& window, const wxPoint& client);
    void Move(wxWindow& window, const wxPoint& client) const;
    void Up(wxWindow& window);
    void Lost(wxWindow& window);
    bool IsDragging() const { return dragging_; }

private:
    bool dragging_ = false;
    wxPoint start_{-1, -1};
    int borderWidth_ = 0;
    int captionHeight_ = 0;
};
