#pragma once

// A panel that paints one PNG picture, or, without a picture of its own, the part of its parent
// image panel's picture beneath it. Every mouse event it receives is handed on to its parent in
// the parent's coordinates, so that a window can be dragged by its background.

#include <wx/bitmap.h>
#include <wx/panel.h>

#include <memory>

class wxImagePanel : public wxPanel {
public:
    /// An empty path gives a panel without a picture; so does a file that is no valid PNG.
    wxImagePanel(wxWindow* parent, wxWindowID id, const wxString& path, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL, const wxString& name = "panel");
    ~wxImagePanel() override;

    /// The picture's size; (0, 0) without a picture.
    wxSize GetBitmapSize() const;
    /// The part of the picture inside the rectangle, clipped to the picture; invalid without one.
    wxBitmap GetSubBitmap(const wxRect& rect) const;
    bool HasBitmap() const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);

    std::unique_ptr<wxBitmap> picture_;
    wxWindow* parent_;

    wxDECLARE_EVENT_TABLE();
};
