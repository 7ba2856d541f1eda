#include "controller/BandedMessageFrame.h"

#include "controller/DialogImages.h"
#include "controller/StaticTextSize.h"

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dynarray.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

wxStaticText* BandText(wxWindow* parent, long style, int points)
{
    auto* text = new wxStaticText(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, style, "staticText");
    wxFont font = text->GetFont();
    font.SetPointSize(points);
    text->SetFont(font);
    text->SetBackgroundColour(*wxWHITE);
    return text;
}

wxPanel* Filler(wxWindow* parent, bool white)
{
    auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    if (white)
        panel->SetBackgroundColour(*wxWHITE);
    return panel;
}

// The lines of text, each broken where it would reach width in the control's font: at its last
// blank that fits, else after its last '/' that fits (a long path), else at the edge. The
// toolkit would otherwise break a line wider than the window on screen, where the window's
// measure of the lines does not see it, and the last lines would be cut off.
wxString BreakLongWords(wxWindow* control, const wxString& text, int width)
{
    wxClientDC dc(control);
    dc.SetFont(control->GetFont());
    wxString broken;
    const wxArrayString lines = wxSplit(text, '\n', '\0');
    for (size_t i = 0; i < lines.size(); ++i) {
        wxString line = lines[i];
        wxArrayInt ends;
        while (line.length() > 1 && dc.GetPartialTextExtents(line, ends) && ends.back() > width) {
            size_t fit = 1;
            while (fit < line.length() && ends[fit] <= width)
                ++fit;
            const size_t blank = line.Left(fit + 1).find_last_of(' ');
            const size_t slash = line.Left(fit).find_last_of('/');
            if (blank != wxString::npos && blank > 0) {
                broken += line.Left(blank) + "\n";
                line = line.Mid(blank + 1);
                continue;
            }
            const size_t cut = slash != wxString::npos && slash > 0 ? slash + 1 : fit;
            broken += line.Left(cut) + "\n";
            line = line.Mid(cut);
        }
        broken += line;
        if (i + 1 < lines.size())
            broken += "\n";
    }
    return broken;
}

}  // namespace

BandedMessageFrame::BandedMessageFrame(const wxString& title, const wxString& name, bool splitHeading,
                                       const std::vector<ButtonSpec>& buttons, ButtonLayout layout)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxPOPUP_WINDOW | wxSTAY_ON_TOP | wxSYSTEM_MENU | wxFRAME_NO_TASKBAR, name)
{
    SetIcon(DialogImages::AppIcon());
    SetForegroundColour(wxColour(240, 240, 240));
    SetBackgroundColour(wxColour(240, 240, 240));

    // The labels stay empty until the caller sets them: the size below is taken from them so.
    for (const ButtonSpec& spec : buttons) {
        m_buttons.push_back(new wxButton(this, spec.first, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                         wxDefaultValidator, "button"));
    }
    wxStaticText* topBand = BandText(this, wxALIGN_CENTRE, 5);
    m_message = BandText(this, wxALIGN_CENTRE, 10);
    m_message->SetForegroundColour(*wxBLACK);
    m_heading = BandText(this, wxALIGN_CENTRE, 15);
    m_heading->SetForegroundColour(wxColour(2, 161, 254));
    if (splitHeading)
        m_subheading = BandText(this, 0, 15);

    // Alignment flags beside wxEXPAND do nothing in a box sizer (and the toolkit refuses
    // them), so each item carries only the flags that act.
    auto* headingRow = new wxBoxSizer(wxHORIZONTAL);
    if (splitHeading) {
        headingRow->Add(Filler(this, true), 1, wxEXPAND);
        headingRow->Add(m_heading, 0, wxEXPAND);
        headingRow->Add(m_subheading, 0, wxEXPAND);
        headingRow->Add(Filler(this, true), 1, wxEXPAND);
    } else {
        headingRow->Add(m_heading, 3, wxEXPAND);
    }
    auto* messageRow = new wxBoxSizer(wxHORIZONTAL);
    messageRow->Add(Filler(this, true), 0, wxEXPAND);
    messageRow->Add(m_message, 5, wxEXPAND);
    messageRow->Add(Filler(this, true), 0, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(topBand, 1, wxEXPAND);
    sizer->Add(headingRow, 1, wxEXPAND);
    sizer->Add(messageRow, 1, wxEXPAND);
    sizer->AddSpacer(5);
    if (layout == ButtonLayout::Alone && m_buttons.size() == 1) {
        sizer->Add(m_buttons.front(), 1, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);
    } else {
        auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
        buttonRow->Add(Filler(this, false), 1, wxEXPAND);
        for (wxButton* button : m_buttons) {
            buttonRow->Add(button, 0, wxEXPAND);
            buttonRow->Add(Filler(this, false), 1, wxEXPAND);
        }
        sizer->Add(buttonRow, 1, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);
    }
    sizer->AddSpacer(5);

    const wxSize heading = m_heading->GetBestSize();
    const wxSize button = m_buttons.empty() ? wxSize(0, 0) : m_buttons.front()->GetBestSize();
    SetClientSize(std::max(heading.x + button.x, 340) + 70, std::max(heading.y + button.y, 20) + 90);
    Centre(wxBOTH);

    SetSizer(sizer);
    Layout();
}

wxButton* BandedMessageFrame::Button(int id) const
{
    for (wxButton* button : m_buttons) {
        if (button->GetId() == id)
            return button;
    }
    return nullptr;
}

void BandedMessageFrame::EnableButtonOf(int id, bool enable)
{
    wxButton* button = Button(id);
    if (!button)
        return;
    button->Enable(enable);
    button->Refresh();
    button->Update();
}

void BandedMessageFrame::SetText(wxWindow* control, const wxString& text)
{
    if (!control)
        return;
    control->SetLabel(text);
    control->Refresh();
    control->Update();
    GrowToFit();
    Layout();
    Refresh(true);
    Update();
}

void BandedMessageFrame::GrowToFit()
{
    // The bands share the height by their proportions, but none gets less than its text needs:
    // the window is as high as the bands' needs together, or the last ones would be cut off.
    int needed = 0;
    for (wxSizerItem* item : GetSizer()->GetChildren())
        needed += item->CalcMin().y;
    if (needed > GetClientSize().y)
        SetClientSize(GetClientSize().x, needed);
}

void BandedMessageFrame::SetHeading(const wxString& text)
{
    SetText(m_heading, text);
}

void BandedMessageFrame::SetSubheading(const wxString& text)
{
    SetText(m_subheading, text);
}

void BandedMessageFrame::SetMessage(const wxString& text)
{
    // A message wider than the window is wrapped, and the window grows downwards as far as the
    // lines need (SetText): a clipped message would hide what the user is asked to decide on.
    const int width = GetClientSize().x - 20;
    m_message->SetLabel(text);
    m_message->Wrap(width);
    m_message->SetLabel(BreakLongWords(m_message, m_message->GetLabel(), width));
    const wxSize measured = StaticTextSize::Fit(m_message);
    m_message->SetMinSize(wxSize(std::min(measured.x, width), measured.y));
    SetText(m_message, m_message->GetLabel());
}

void BandedMessageFrame::SetHeadingColour(const wxColour& colour)
{
    m_heading->SetForegroundColour(colour);
}

void BandedMessageFrame::SetSubheadingColour(const wxColour& colour)
{
    if (m_subheading)
        m_subheading->SetForegroundColour(colour);
}

void BandedMessageFrame::SetMessageColour(const wxColour& colour)
{
    m_message->SetForegroundColour(colour);
}
