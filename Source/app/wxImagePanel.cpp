/*
 * Paints its own PNG or, without one, copies its region of a parent image panel's picture. It
 * forwards mouse events to the parent in the parent's coordinates.
 */
#include "app/wxImagePanel.h"

#include <wx/dcclient.h>

wxBEGIN_EVENT_TABLE(wxImagePanel, wxPanel)
    EVT_PAINT(wxImagePanel::OnPaint)
    EVT_MOUSE_EVENTS(wxImagePanel::OnMouse)
wxEND_EVENT_TABLE()

wxImagePanel::wxImagePanel(wxWindow* parent, wxWindowID id, const wxString& path, const wxPoint& pos,
                           const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name), parent_(parent)
{
    // The picture is painted whole on every paint: no background erase in between.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (path.empty())
        return;
    auto bitmap = std::make_unique<wxBitmap>(path, wxBITMAP_TYPE_PNG);
    // A file that fails to load leaves picture_ null, the same as an empty path.
    if (bitmap->IsOk())
        picture_ = std::move(bitmap);
}

wxImagePanel::~wxImagePanel() = default;

wxSize wxImagePanel::GetBitmapSize() const
{
    return picture_ ? picture_->GetSize() : wxSize(0, 0);
}

wxBitmap wxImagePanel::GetSubBitmap(const wxRect& rect) const
{
    if (!picture_)
        return wxBitmap();
    // Clipped first because wxBitmap::GetSubBitmap needs a rectangle inside the bitmap. A
    // rectangle wholly outside gives an invalid bitmap.
    const wxRect clipped = rect.Intersect(wxRect(picture_->GetSize()));
    if (clipped.IsEmpty())
        return wxBitmap();
    return picture_->GetSubBitmap(clipped);
}

bool wxImagePanel::HasBitmap() const
{
    return picture_ != nullptr;
}

void wxImagePanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (picture_) {
        dc.DrawBitmap(*picture_, 0, 0, false);
        return;
    }
    // A panel without a picture shows, and from then on keeps, the part of its parent's.
    auto* below = dynamic_cast<wxImagePanel*>(parent_);
    if (below == nullptr || !below->HasBitmap())
        return;
    const wxBitmap part = below->GetSubBitmap(wxRect(GetPosition(), GetSize()));
    if (!part.IsOk())
        return;
    dc.DrawBitmap(part, 0, 0, false);
    // Storing the part makes HasBitmap true, so panels nested inside this one can copy from it in
    // turn.
    picture_ = std::make_unique<wxBitmap>(part);
}

void wxImagePanel::OnMouse(wxMouseEvent& event)
{
    if (parent_ == nullptr)
        return;
    wxMouseEvent copy(event);
    // A click at (5, 5) on a panel placed at (100, 40) reaches the parent as (105, 45). Posting
    // queues it, so the parent handles it after this handler returns.
    copy.m_x += GetPosition().x;
    copy.m_y += GetPosition().y;
    copy.SetEventObject(this);
    wxPostEvent(parent_, copy);
}
