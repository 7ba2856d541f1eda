#pragma once

// A picture button drawn over the picture of the image panel beneath it: normal, hover and
// pressed pictures are composed once over that picture (at the first paint after they change),
// the mouse switches between them, and a release posts a button click with the control's id to
// its parent. Owner-drawn, since the toolkit's native static bitmap gets no paint or mouse events
// here and cannot hold the label that the windows put on it.

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/image.h>

class wxStaticBitmapTransparent : public wxControl {
public:
    enum State { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

    wxStaticBitmapTransparent(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                              long style = 0, const wxString& name = "staticBitmap");
    ~wxStaticBitmapTransparent() override;

    /// An invalid bitmap is ignored; otherwise it becomes the normal picture and is shown.
    void SetBitmap(const wxBitmap& bitmap);
    void SetHoverBitmap(const wxBitmap& bitmap);
    void SetPressedBitmap(const wxBitmap& bitmap);
    /// The picture shown now.
    const wxBitmap& GetBitmap() const { return shown_; }

    /// Shows the pressed picture (the look of a chosen tab).
    void Select();
    void Deselect();

    int GetState() const { return state_; }
    bool IsReady() const { return ready_; }

    /// The source picture composed over the background: bg holds the parent's picture under
    /// the control cut to clip (the control's area clipped to the parent's picture, in the
    /// control's coordinates); pixels outside clip lie over opaque black. The result is
    /// size × size with an alpha channel.
    static wxImage Compose(const wxImage& source, const wxImage& background, const wxSize& size, const wxRect& clip);

    bool AcceptsFocus() const override { return false; }

protected:
    wxSize DoGetBestSize() const override;

private:
    wxBitmap ComposeOverParent(const wxBitmap& picture) const;
    void ShowPicture(const wxBitmap& picture, int state);
    void Press();

    void OnPaint(wxPaintEvent& event);
    void OnMouseEnter(wxMouseEvent& event);
    void OnMouseLeave(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    wxBitmap normal_;
    wxBitmap hover_;
    wxBitmap pressed_;
    wxBitmap disabled_;
    wxBitmap shown_;
    int state_ = Normal;
    wxWindow* parent_;
    bool ready_ = false;
    bool inside_ = false;
    bool pressSeen_ = false;

    wxDECLARE_EVENT_TABLE();
};
