#pragma once

// A label painted over the part of its parent image panel's picture beneath it (or over its
// background colour elsewhere), flush left, or flush right with wxALIGN_RIGHT. It fits itself to
// its text when the text or the font changes. A left-button release over it is posted on to its
// parent; it emits no click. Owner-drawn: the native label gets no paint events here.

#include <wx/control.h>

class wxStaticTextTransparent : public wxControl {
public:
    wxStaticTextTransparent(wxWindow* parent, wxWindowID id, const wxString& label,
                            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                            long style = 0, const wxString& name = "staticText");
    ~wxStaticTextTransparent() override;

    void SetLabel(const wxString& label) override;
    bool SetFont(const wxFont& font) override;
    bool AcceptsFocus() const override { return false; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void Fit();
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);

    wxWindow* parent_;

    wxDECLARE_EVENT_TABLE();
};
