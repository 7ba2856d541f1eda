/*
 * Keeps four pictures (normal, hover, pressed, disabled) plus the one shown, each flattened over
 * the parent image panel's picture. The setters clear ready_, and the next OnPaint composes all
 * four once, then picks the picture for state_; until then the mouse handlers change nothing
 * visible. ShowPicture is where picture and state switch, resizing the control to the picture and
 * repainting without erase.
 */
#include "app/wxStaticBitmapTransparent.h"

#include "app/wxImagePanel.h"

#include <wx/dcclient.h>

wxBEGIN_EVENT_TABLE(wxStaticBitmapTransparent, wxControl)
    EVT_PAINT(wxStaticBitmapTransparent::OnPaint)
    EVT_ENTER_WINDOW(wxStaticBitmapTransparent::OnMouseEnter)
    EVT_LEAVE_WINDOW(wxStaticBitmapTransparent::OnMouseLeave)
    EVT_LEFT_DOWN(wxStaticBitmapTransparent::OnLeftDown)
    EVT_LEFT_UP(wxStaticBitmapTransparent::OnLeftUp)
wxEND_EVENT_TABLE()

wxStaticBitmapTransparent::wxStaticBitmapTransparent(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                                                     const wxPoint& pos, const wxSize& size, long style,
                                                     const wxString& name)
    : parent_(parent)
{
    Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator, name);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (bitmap.IsOk())
        SetBitmap(bitmap);
    // Hover, pressed and disabled start as the normal picture until their setters give others.
    hover_ = normal_;
    pressed_ = normal_;
    disabled_ = normal_;
}

wxStaticBitmapTransparent::~wxStaticBitmapTransparent() = default;

wxSize wxStaticBitmapTransparent::DoGetBestSize() const
{
    return shown_.IsOk() ? shown_.GetSize() : wxSize(1, 1);
}

void wxStaticBitmapTransparent::ShowPicture(const wxBitmap& picture, int state)
{
    shown_ = picture;
    state_ = state;
    // The control takes the size of the picture shown; an invalid picture leaves the size
    // unchanged.
    if (picture.IsOk() && picture.GetSize() != GetSize()) {
        InvalidateBestSize();
        SetSize(picture.GetSize());
    }
    Refresh(false);
}

void wxStaticBitmapTransparent::SetBitmap(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return;
    // With ready_ cleared, the next paint composes all four pictures over the parent again.
    ready_ = false;
    normal_ = bitmap;
    ShowPicture(normal_, Normal);
}

void wxStaticBitmapTransparent::SetHoverBitmap(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return;
    ready_ = false;
    hover_ = bitmap;
}

void wxStaticBitmapTransparent::SetPressedBitmap(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return;
    ready_ = false;
    pressed_ = bitmap;
}

void wxStaticBitmapTransparent::Select()
{
    ShowPicture(pressed_, Pressed);
}

void wxStaticBitmapTransparent::Deselect()
{
    ShowPicture(normal_, Normal);
}

wxImage wxStaticBitmapTransparent::Compose(const wxImage& source, const wxImage& background, const wxSize& size,
                                           const wxRect& clip)
{
    wxImage result(size.x, size.y, false);
    result.InitAlpha();
    for (int x = 0; x < size.x; ++x) {
        for (int y = 0; y < size.y; ++y) {
            // The background: the parent's picture where it lies under the control, else black.
            float bgRed = 0, bgGreen = 0, bgBlue = 0, bgAlpha = 255;
            const int bx = x - clip.x;
            const int by = y - clip.y;
            // Contains(x, y) keeps bx and by non-negative, and the size checks keep the reads
            // inside the background image.
            if (clip.Contains(x, y) && background.IsOk() && bx < background.GetWidth() && by < background.GetHeight()) {
                bgAlpha = background.HasAlpha() ? background.GetAlpha(bx, by) : 255;
                bgRed = background.GetRed(bx, by);
                bgGreen = background.GetGreen(bx, by);
                bgBlue = background.GetBlue(bx, by);
            }
            float srcRed = 0, srcGreen = 0, srcBlue = 0, srcAlpha = 0;
            if (source.IsOk() && x < source.GetWidth() && y < source.GetHeight()) {
                srcAlpha = source.HasAlpha() ? source.GetAlpha(x, y) : 255;
                srcRed = source.GetRed(x, y);
                srcGreen = source.GetGreen(x, y);
                srcBlue = source.GetBlue(x, y);
            }
            const float s = srcAlpha / 255.0f;
            const float b = bgAlpha / 255.0f;
            auto channel = [s, b](float bg, float src) {
                return static_cast<unsigned char>((b * (bg / 255.0f) * (1 - s) + s * (src / 255.0f)) * 255);
            };
            // Alpha is s + b(1 - s), and each channel is b·bg·(1 - s) + s·src. Half-opaque black
            // (s ≈ 0.5) over an opaque 200 gives alpha 255 and a channel of 200 × 0.498 ≈ 99.
            result.SetAlpha(x, y, static_cast<unsigned char>(((1 - s) * b + s) * 255));
            result.SetRGB(x, y, channel(bgRed, srcRed), channel(bgGreen, srcGreen), channel(bgBlue, srcBlue));
        }
    }
    return result;
}

wxBitmap wxStaticBitmapTransparent::ComposeOverParent(const wxBitmap& picture) const
{
    auto* below = dynamic_cast<wxImagePanel*>(parent_);
    if (below == nullptr || !picture.IsOk())
        return picture;
    // A control at (-5, 10), 20 × 20, over a 100 × 100 picture gets clip (0, 10, 15, 20) and local
    // (5, 0, 15, 20). Its five left columns lie over black.
    const wxRect area(GetPosition(), GetSize());
    const wxRect clip = area.Intersect(wxRect(below->GetBitmapSize()));
    wxImage background;
    // GetSubBitmap clips area the same way, so part has clip's size and its pixel (0, 0) sits at
    // local's corner.
    const wxBitmap part = below->GetSubBitmap(area);
    if (part.IsOk())
        background = part.ConvertToImage();
    const wxRect local(clip.x - area.x, clip.y - area.y, clip.width, clip.height);
    return wxBitmap(Compose(picture.ConvertToImage(), background, area.GetSize(), local));
}

void wxStaticBitmapTransparent::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (!ready_) {
        // Each picture is replaced by its composed form, and ready_ keeps this from running on
        // every paint.
        normal_ = ComposeOverParent(normal_);
        hover_ = ComposeOverParent(hover_);
        pressed_ = ComposeOverParent(pressed_);
        disabled_ = ComposeOverParent(disabled_);
        ready_ = true;
        switch (state_) {
        case Hover: shown_ = hover_; break;
        case Pressed: shown_ = pressed_; break;
        case Disabled: shown_ = disabled_; break;
        default: shown_ = normal_; state_ = Normal; break;
        }
        // Words on the button draw the composed picture beneath them.
        for (wxWindow* child : GetChildren())
            child->Refresh(false);
    }
    if (shown_.IsOk())
        dc.DrawBitmap(shown_, 0, 0, true);
}

void wxStaticBitmapTransparent::OnMouseEnter(wxMouseEvent&)
{
    // Before the first composition, and while disabled, the look does not follow the mouse.
    if (!ready_ || state_ == Disabled)
        return;
    inside_ = true;
    // A control already pressed (a held button or a selected tab) keeps the pressed look when the
    // mouse enters.
    if (state_ != Pressed)
        ShowPicture(hover_, Hover);
}

void wxStaticBitmapTransparent::OnMouseLeave(wxMouseEvent&)
{
    if (!ready_ || state_ == Disabled)
        return;
    inside_ = false;
    // Leaving shows the normal picture, even from Pressed.
    ShowPicture(normal_, Normal);
}

void wxStaticBitmapTransparent::Press()
{
    // pressSeen_ is set even before the pictures are ready, so the release that follows does not
    // press again.
    pressSeen_ = true;
    if (ready_ && state_ != Disabled)
        ShowPicture(pressed_, Pressed);
}

void wxStaticBitmapTransparent::OnLeftDown(wxMouseEvent&)
{
    Press();
}

void wxStaticBitmapTransparent::OnLeftUp(wxMouseEvent&)
{
    if (!ready_ || state_ == Disabled)
        return;
    // A release without a recorded press still goes through Press, and so through the pressed
    // picture, before the click.
    if (!pressSeen_)
        Press();
    if (inside_)
        ShowPicture(hover_, Hover);
    else
        ShowPicture(normal_, Normal);
    // Posted, not processed: a handler that selects this control runs after the release.
    if (parent_ != nullptr) {
        wxCommandEvent click(wxEVT_BUTTON, GetId());
        wxPostEvent(parent_, click);
    }
    // Cleared so the next release needs a new press to count as seen.
    pressSeen_ = false;
}
