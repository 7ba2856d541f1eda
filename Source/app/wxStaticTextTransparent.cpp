/*
 * Draws a label itself over whatever lies beneath it. That is the parent image panel's picture, or
 * a ready picture button's composed picture when no background colour was set. Changes of text or
 * font resize the control to its text through Fit. A left release is posted to the parent with
 * this control's id.
 */
#include "app/wxStaticTextTransparent.h"

#include "app/wxImagePanel.h"
#include "app/wxStaticBitmapTransparent.h"

#include <wx/arrstr.h>
#include <wx/dcclient.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(wxStaticTextTransparent, wxControl)
    EVT_PAINT(wxStaticTextTransparent::OnPaint)
    EVT_LEFT_UP(wxStaticTextTransparent::OnMouse)
wxEND_EVENT_TABLE()

wxStaticTextTransparent::wxStaticTextTransparent(wxWindow* parent, wxWindowID id, const wxString& label,
                                                 const wxPoint& pos, const wxSize& size, long style,
                                                 const wxString& name)
    : parent_(parent)
{
    Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator, name);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Uses the base SetLabel, not this class's own, so Fit does not replace the requested size
    // before it is applied.
    wxControl::SetLabel(label);
    // A requested size holds until the text or the font changes, as with the native label.
    const wxSize best = DoGetBestSize();
    SetSize(size.x > 0 ? size.x : best.x, size.y > 0 ? size.y : best.y);
}

wxStaticTextTransparent::~wxStaticTextTransparent() = default;

wxSize wxStaticTextTransparent::DoGetBestSize() const
{
    // A label of several lines (broken with "\n") is as wide as its widest line.
    wxCoord w = 0;
    wxCoord h = 0;
    // '\0' as the escape leaves backslashes alone. "ab\n\ncd" gives three lines; the empty middle
    // one adds the height of "X" but no width.
    for (const wxString& line : wxSplit(GetLabel().empty() ? wxString("X") : GetLabel(), '\n', '\0')) {
        wxCoord lineWidth = 0;
        wxCoord lineHeight = 0;
        GetTextExtent(line.empty() ? wxString("X") : line, &lineWidth, &lineHeight);
        w = std::max(w, line.empty() ? 0 : lineWidth);
        h += lineHeight;
    }
    // An empty label is 1 pixel wide and one "X" line high.
    return wxSize(GetLabel().empty() ? 1 : w, h);
}

void wxStaticTextTransparent::Fit()
{
    // The cached best size is dropped so the new text or font is measured.
    InvalidateBestSize();
    SetSize(DoGetBestSize());
    Refresh(false);
}

void wxStaticTextTransparent::SetLabel(const wxString& label)
{
    wxControl::SetLabel(label);
    Fit();
}

bool wxStaticTextTransparent::SetFont(const wxFont& font)
{
    const bool changed = wxControl::SetFont(font);
    Fit();
    return changed;
}

void wxStaticTextTransparent::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    auto* below = dynamic_cast<wxImagePanel*>(parent_);
    auto* button = dynamic_cast<wxStaticBitmapTransparent*>(parent_);
    // The control's rectangle in parent coordinates picks the part beneath it, clipped to the
    // picture by GetSubBitmap.
    if (below != nullptr && below->HasBitmap()) {
        const wxBitmap part = below->GetSubBitmap(wxRect(GetPosition(), GetSize()));
        if (part.IsOk())
            dc.DrawBitmap(part, 0, 0, false);
    } else if (button != nullptr && !UseBgCol() && button->IsReady() && button->GetBitmap().IsOk()) {
        // A word on a picture button without a colour of its own shows the button beneath it.
        const wxRect area = wxRect(GetPosition(), GetSize()).Intersect(wxRect(button->GetBitmap().GetSize()));
        // Only the overlap is drawn, shifted back into this control's coordinates.
        if (!area.IsEmpty())
            dc.DrawBitmap(button->GetBitmap().GetSubBitmap(area), area.x - GetPosition().x, area.y - GetPosition().y,
                          false);
    }
    dc.SetTextForeground(GetForegroundColour());
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    int x = 0;
    // Right alignment puts the end of the text at the control's right edge.
    if ((GetWindowStyleFlag() & wxALIGN_RIGHT) != 0)
        x = GetSize().x - dc.GetTextExtent(GetLabel()).x;
    dc.DrawText(GetLabel(), x, 0);
}

void wxStaticTextTransparent::OnMouse(wxMouseEvent& event)
{
    if (parent_ != nullptr) {
        wxMouseEvent copy(event);
        copy.SetId(GetId());
        copy.SetEventObject(this);
        wxPostEvent(parent_, copy);
    }
    // Skipped so the release still gets its default handling here.
    event.Skip();
}
