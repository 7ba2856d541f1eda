#include "app/wxStaticTextClipped.h"

#include <wx/dcclient.h>

wxStaticTextClipped::wxStaticTextClipped(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                                         const wxSize& size, long style, const wxString& name)
    : wxStaticText(parent, id, wxString(), pos, size, style, name)
{
    SetLabel(label);
}

void wxStaticTextClipped::SetLabel(const wxString& label)
{
    full_ = label;
    wxString shown = label;
    if (!shown.empty() && GetParent() != nullptr) {
        const int limit = GetParent()->GetSize().x - GetPosition().x - 8;
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        while (!shown.empty() && dc.GetTextExtent(shown).x > limit)
            shown.RemoveLast();
    }
    // The text is the person's own (a project name): an '&' in it is a character, not the
    // mark of a keyboard mnemonic.
    wxStaticText::SetLabel(wxControl::EscapeMnemonics(shown));
}
