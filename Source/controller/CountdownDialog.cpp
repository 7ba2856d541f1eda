#include "controller/CountdownDialog.h"

#include "controller/ControllerTypes.h"
#include "controller/DialogImages.h"
#include "controller/StaticTextSize.h"
#include "platform/HostRunProgress.h"

#include <wx/button.h>
#include <wx/generic/stattextg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

namespace {

constexpr int kTimerId = 5999;
constexpr int kOkId = 6000;
constexpr int kCancelId = 6001;

}  // namespace

wxBEGIN_EVENT_TABLE(CountdownDialog, wxDialog)
    EVT_TIMER(kTimerId, CountdownDialog::OnTimer)
    EVT_BUTTON(kOkId, CountdownDialog::OnOk)
    EVT_BUTTON(kCancelId, CountdownDialog::OnCancel)
    EVT_CLOSE(CountdownDialog::OnClose)
wxEND_EVENT_TABLE()

CountdownDialog::CountdownDialog(wxWindow* parent, const wxString& title, const wxString& message, int seconds,
                                 int step, const Look& look)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSTAY_ON_TOP | wxCLOSE_BOX | wxSYSTEM_MENU, look.name),
      m_message(message), m_action(look.action), m_remaining(seconds),
      // A step below one second would never bring the count down: the dialog would wait forever.
      m_step(step < 1 ? 1 : step), m_codeAtZero(look.codeAtZero), m_focusId(look.focusId)
{
    SetIcon(DialogImages::AppIcon());

    // Drawn by us rather than by a toolkit label: a new text in a toolkit label lays the whole
    // window out again, and that asks the display for the window's monitor, place and work
    // area, five round trips each second for as long as the countdown lasts. This one only
    // paints its text anew; the window is fitted again when the text's size changes.
    m_text = new wxGenericStaticText(this, wxID_ANY, "blank blank", wxDefaultPosition, wxDefaultSize,
                                     wxST_NO_AUTORESIZE, "staticText");
    m_text->Wrap(m_wrapWidth);
    m_text->SetFont(look.font);
    auto* icon = new wxStaticBitmap(this, wxID_ANY, look.icon, wxDefaultPosition, wxDefaultSize, 0, "staticBitmap");
    auto* ok = new wxButton(this, kOkId, look.okLabel, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "button");
    auto* cancel = new wxButton(this, kCancelId, look.cancelLabel, wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(icon, 0, wxTOP | wxLEFT, 10);
    top->Add(m_text, 0, wxTOP | wxRIGHT | wxLEFT, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxTOP | wxBOTTOM | wxLEFT, 5);
    buttons->Add(cancel, 0, wxALL, 5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0);
    column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizer(column, true);

    UpdateMessage();
    Fit();
}

CountdownDialog::~CountdownDialog()
{
    StopTimer();
}

wxString CountdownDialog::CountdownText(const wxString& message, const wxString& action, int remaining)
{
    return wxString::Format("%s\n\n%s in %d second%s", message, action, remaining, remaining == 1 ? "" : "s");
}

void CountdownDialog::UpdateMessage()
{
    const wxSize before = m_text->GetMinSize();
    m_text->SetLabel(CountdownText(m_message, m_action, m_remaining));
    m_text->Wrap(m_wrapWidth);
    // A tick that leaves the text's size as it was keeps the window's: fitting the window
    // again asks the display for its work area and geometry.
    if (StaticTextSize::Fit(m_text) != before)
        Fit();
}

wxStaticTextBase* CountdownDialog::MessageText() const
{
    return m_text;
}

int CountdownDialog::ShowModal()
{
    platform::HostRunProgress::Countdown(m_remaining, GetTitle().utf8_string(), m_message.utf8_string(),
                                         m_action.utf8_string());
    Arm();
    if (wxWindow* focus = m_focusId ? FindWindow(m_focusId) : nullptr)
        focus->SetFocus();
    const int code = wxDialog::ShowModal();
    // Whatever ended the modal run, no tick may follow it.
    StopTimer();
    return code;
}

void CountdownDialog::Arm()
{
    if (!m_timer)
        m_timer = std::make_unique<wxTimer>(this, kTimerId);
    m_timer->StartOnce(m_step * 1000);
}

void CountdownDialog::StopTimer()
{
    if (m_timer) {
        m_timer->Stop();
        m_timer.reset();
    }
}

void CountdownDialog::Finish(int code)
{
    StopTimer();
    if (IsModal())
        EndModal(code);
}

void CountdownDialog::OnTimer(wxTimerEvent&)
{
    if (!m_timer)
        return;
    m_remaining -= m_step;
    if (m_remaining < 0) {
        Finish(m_codeAtZero);
        return;
    }
    UpdateMessage();
    Arm();
}

void CountdownDialog::OnOk(wxCommandEvent&)
{
    Finish(WINDOW_CONTINUE);
}

void CountdownDialog::OnCancel(wxCommandEvent&)
{
    Finish(WINDOW_CANCEL);
}

void CountdownDialog::OnClose(wxCloseEvent& event)
{
    // The close box cancels, and stops the countdown with it.
    if (IsModal()) {
        Finish(WINDOW_CANCEL);
        return;
    }
    StopTimer();
    event.Skip();
}
