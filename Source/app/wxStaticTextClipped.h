#pragma once

// A one-line label that keeps its full text but shows only as much of it as fits before the
// right edge of its parent window, cut without a mark.

#include <wx/stattext.h>

class wxStaticTextClipped : public wxStaticText {
public:
    wxStaticTextClipped(wxWindow* parent, wxWindowID id, const wxString& label,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                        const wxString& name = "staticText");

    void SetLabel(const wxString& label) override;
    /// The full text last given, not the cut one shown.
    wxString GetLabel() const override { return full_; }
    /// The text shown: the label given to the toolkit, read as the toolkit reads it.
    wxString GetShownLabel() const { return wxControl::GetLabelText(wxStaticText::GetLabel()); }

private:
    wxString full_;
};
