/*
 * Shows a message and a Cancel button in a fixed-style frame and reports its end once through the
 * exit notifier. Cancel gives 5101 and EndWait gives 5100; m_result already holds 5100 from the
 * start, so an untouched window reads as continue.
 */
#include "controller/WaitDialog.h"

#include "controller/ControllerTypes.h"
#include "controller/DialogImages.h"
#include "controller/StaticTextSize.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(WaitDialog, wxFrame)
    EVT_BUTTON(wxID_CANCEL, WaitDialog::OnCancel)
wxEND_EVENT_TABLE()

WaitDialog::WaitDialog(wxEvtHandler* owner, const wxString& title, const wxString& message)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxPOPUP_WINDOW | wxSTAY_ON_TOP | wxSYSTEM_MENU | wxFRAME_NO_TASKBAR, "WaitDialog"),
      m_exit(owner), m_result(WINDOW_CONTINUE)
{
    SetIcon(DialogImages::AppIcon());
    SetForegroundColour(wxColour(240, 240, 240));
    SetBackgroundColour(wxColour(240, 240, 240));

    auto* text = new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    wxFont font = text->GetFont();
    font.SetPointSize(15);
    text->SetFont(font);
    text->SetForegroundColour(*wxBLACK);
    text->SetCursor(wxCursor(wxCURSOR_WAIT));
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel", wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(45);
    sizer->Add(text, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 10);
    sizer->AddSpacer(5);
    sizer->Add(cancel, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 15);

    // The best sizes read below are taken only after the text has been fitted.
    StaticTextSize::Fit(text);
    const wxSize textSize = text->GetBestSize();
    const wxSize buttonSize = cancel->GetBestSize();
    // With a text 200 wide and 25 high and a button 80 by 30, the width is max(280, 340) + 50 =
    // 390 and the height is max(55, 20) + 100 = 155, so short messages still get a 390-wide
    // window.
    SetClientSize(std::max(textSize.x + buttonSize.x, 340) + 50, std::max(textSize.y + buttonSize.y, 20) + 100);
    Centre(wxBOTH);

    SetSizer(sizer);
    Layout();
    Refresh(true);
    Update();
}

void WaitDialog::EndWait()
{
    Exit(WINDOW_CONTINUE);
}

void WaitDialog::OnCancel(wxCommandEvent&)
{
    Exit(WINDOW_CANCEL);
}

void WaitDialog::Exit(int result)
{
    // The first exit is the one the owner acts on; a later one changes nothing.
    if (m_exit.HasExited())
        return;
    // m_result is set after Notify; the owner reads it only when it handles the queued exit
    // command, which comes after this assignment.
    m_exit.Notify();
    m_result = result;
}
