#include "controller/VerifyDialog.h"

#include "controller/StaticTextSize.h"

#include "common/SystemUtils.h"
#include "controller/ControllerTypes.h"
#include "controller/DialogImages.h"
#include "controller/StaticTextSize.h"
#include "database/Benchmark.h"
#include "database/DatabaseKeys.h"
#include "database/Language.h"
#include "platform/HostRunProgress.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

using Product = DatabaseKeys::Product;

// The display wizard runs as a child process while the window keeps serving the run: its end
// is reported here. When the window goes first, the process is detached and deletes itself.
class VerifyDialog::WizardProcess : public wxProcess {
public:
    explicit WizardProcess(VerifyDialog* dialog) : m_dialog(dialog) {}
    void Orphan()
    {
        m_dialog = nullptr;
        Detach();
    }
    void OnTerminate(int, int status) override
    {
        if (m_dialog)
            m_dialog->WizardEnded(status);
        delete this;
    }

private:
    VerifyDialog* m_dialog;
};

wxBEGIN_EVENT_TABLE(VerifyDialog, wxFrame)
    EVT_BUTTON(VerifyDialog::ID_CONTINUE, VerifyDialog::OnContinue)
    EVT_BUTTON(VerifyDialog::ID_CANCEL, VerifyDialog::OnCancel)
    EVT_BUTTON(VerifyDialog::ID_WIZARD, VerifyDialog::OnDisplayWizard)
    EVT_TIMER(VerifyDialog::ID_COUNTDOWN, VerifyDialog::OnCountdown)
    EVT_LIST_ITEM_SELECTED(wxID_ANY, VerifyDialog::OnItemSelected)
wxEND_EVENT_TABLE()

namespace {

const wxString kImageNames[] = {"/pass.png", "/warning.png", "/fail.png"};

}  // namespace

VerifyDialog::VerifyDialog(wxEvtHandler* owner, const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxPOPUP_WINDOW | wxSTAY_ON_TOP | wxSYSTEM_MENU | wxFRAME_NO_TASKBAR, "VerifyConfigDialog"),
      m_exit(owner)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    SetIcon(DialogImages::AppIcon());
    m_imageFolder = DialogImages::Folder();

    // Every icon is added, a blank one standing in for a missing picture, so that a row's
    // result stays the index of its icon.
    m_images = std::make_unique<wxImageList>(24, 24, true);
    for (const wxString& name : kImageNames) {
        wxBitmap bitmap;
        if (wxFileExists(m_imageFolder + name))
            bitmap.LoadFile(m_imageFolder + name, wxBITMAP_TYPE_PNG);
        if (!bitmap.IsOk() || bitmap.GetWidth() != 24 || bitmap.GetHeight() != 24) {
            wxLogError("%s: missing or unfit icon %s", "VerifyDialog::VerifyDialog", m_imageFolder + name);
            bitmap = wxBitmap(24, 24);
        }
        m_images->Add(bitmap);
    }

    SetSizeHints(640, 420, 640, 420);
    SetClientSize(640, 420);
    SetForegroundColour(wxColour(240, 240, 240));
    SetBackgroundColour(wxColour(240, 240, 240));

    wxBitmap logo;
    if (wxFileExists(m_imageFolder + "/halvren.png"))
        logo.LoadFile(m_imageFolder + "/halvren.png", wxBITMAP_TYPE_ANY);
    m_logo = new wxStaticBitmap(this, wxID_ANY, logo, wxDefaultPosition, wxDefaultSize, 0, "staticBitmap");

    m_titleText = new wxStaticText(this, wxID_ANY,
                                   wxString::Format("%s Verification:", Benchmark::GetValue(Product::BenchmarkName)),
                                   wxDefaultPosition, wxDefaultSize, 0, "staticText");
    m_titleText->Wrap(-1);
    m_titleText->SetForegroundColour(*wxBLACK);
    wxFont titleFont = m_titleText->GetFont();
    titleFont.SetPointSize(10);
    titleFont.SetWeight(wxFONTWEIGHT_BOLD);
    m_titleText->SetFont(titleFont);

    m_statusText = new wxStaticText(this, wxID_ANY, "Verification in progress...", wxDefaultPosition, wxDefaultSize,
                                    0, "staticText");
    m_statusText->SetForegroundColour(*wxBLACK);

    m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 200), wxLC_REPORT, wxDefaultValidator,
                            "listCtrl");
    m_list->SetImageList(m_images.get(), wxIMAGE_LIST_SMALL);
    m_list->InsertColumn(0, Language::Translate("Status"), wxLIST_FORMAT_LEFT, 60);
    m_list->InsertColumn(1, Language::Translate("Title"), wxLIST_FORMAT_LEFT, 170);
    m_list->InsertColumn(2, Language::Translate("Description"), wxLIST_FORMAT_LEFT, 380);

    m_wizardButton = new wxButton(this, ID_WIZARD, Language::Translate("Brightness Profiler"), wxDefaultPosition,
                                  wxDefaultSize, 0, wxDefaultValidator, "button");
    m_continueButton = new wxButton(this, ID_CONTINUE, Language::Translate("Continue"), wxDefaultPosition,
                                    wxDefaultSize, 0, wxDefaultValidator, "button");
    m_continueButton->Disable();
    m_cancelButton = new wxButton(this, ID_CANCEL, Language::Translate("Cancel"), wxDefaultPosition, wxDefaultSize,
                                  0, wxDefaultValidator, "button");
    m_noteText = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, "staticText");
    m_noteText->SetForegroundColour(*wxBLACK);

    // Only the alignment a box sizer can honour is given: vertical alignment in a row,
    // horizontal alignment in the column (the toolkit refuses the others).
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_wizardButton, 0, wxALIGN_BOTTOM | wxLEFT, 10);
    // The gap before Continue and Cancel takes what the three buttons leave of the width: GTK's
    // buttons are wider than a fixed gap allows for, and Cancel must stay inside the window.
    buttons->AddStretchSpacer(1);
    buttons->Add(m_continueButton, 0, wxALIGN_BOTTOM | wxRIGHT, 10);
    buttons->Add(m_cancelButton, 0, wxALIGN_BOTTOM | wxRIGHT, 10);
    auto* note = new wxBoxSizer(wxHORIZONTAL);
    note->Add(m_noteText, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_logo, 0, wxALIGN_RIGHT | wxTOP | wxRIGHT, 15);
    sizer->Add(0, 10);
    sizer->Add(m_titleText, 0, wxLEFT | wxRIGHT, 10);
    sizer->Add(-1, 5);
    sizer->Add(m_statusText, 0, wxLEFT | wxRIGHT, 10);
    sizer->Add(-1, 30);
    sizer->Add(m_list, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(-1, 8);
    sizer->Add(buttons, 0, wxEXPAND);
    sizer->Add(-1, 10);
    sizer->Add(note, 0);
    SetSizer(sizer);
    Layout();
    Refresh();
    Update();
}

VerifyDialog::~VerifyDialog()
{
    StopCountdown();
    if (m_wizard)
        m_wizard->Orphan();
    // The list refers to the image list until it goes.
    if (m_list)
        m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

wxString VerifyDialog::Shown(const wxString& text)
{
    // The texts break their lines with "\n\r"; GTK would show the lone "\r" as a second break.
    wxString shown = text;
    shown.Replace("\r", wxString());
    return shown;
}

void VerifyDialog::SetItem(const wxString& title, int result, const wxString& text, bool refresh)
{
    result = std::clamp(result, 0, 2);
    auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto& row) { return row->title == title; });
    if (found != m_rows.end()) {
        VerifyConfigItem& row = **found;
        row.result = result;
        row.text = text;
        m_list->SetItem(row.line, 2, text);
        m_list->SetItemImage(row.line, result);
    } else {
        auto row = std::make_unique<VerifyConfigItem>();
        row->result = result;
        row->title = title;
        row->text = text;
        row->line = m_list->InsertItem(m_list->GetItemCount(), wxString(), result);
        m_list->SetItem(row->line, 1, title);
        m_list->SetItem(row->line, 2, text);
        m_list->SetItemImage(row->line, result);
        m_rows.push_back(std::move(row));
    }
    if (refresh)
        RefreshList();
}

void VerifyDialog::RemoveItem(const wxString& title)
{
    auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto& row) { return row->title == title; });
    if (found != m_rows.end()) {
        const long line = (*found)->line;
        m_list->DeleteItem(line);
        m_rows.erase(found);
        // The lines behind the removed one moved up; so do their rows.
        for (auto& row : m_rows) {
            if (row->line > line)
                --row->line;
        }
    }
    RefreshList();
}

void VerifyDialog::RefreshList()
{
    m_list->Refresh(true);
    m_list->Update();
}

void VerifyDialog::ShowSummary()
{
    bool noFailure = true;
    bool noWarning = true;
    for (const auto& row : m_rows) {
        if (row->result == 2)
            noFailure = false;
        else if (row->result == 1)
            noWarning = false;
    }
    if (noFailure && noWarning) {
        m_statusText->SetLabel(Shown(Language::Translate(
            wxString::FromUTF8("Your system is ready for testing.\n\rClick \u201cContinue\u201d to proceed."))));
        if (m_autoContinue && !IsCountdownRunning()) {
            m_countdown = std::make_unique<wxTimer>(this, ID_COUNTDOWN);
            m_countdown->StartOnce(kCountdownMs);
            platform::HostRunProgress::Countdown(kCountdownMs / 1000, GetTitle().utf8_string(),
                                                 m_statusText->GetLabel().utf8_string(), "Continue");
        }
    } else if (noFailure) {
        m_statusText->SetLabel(Shown(Language::Translate(wxString::FromUTF8(
            "There are warnings that you may wish to resolve before starting the test.\n\rClick \u201cContinue\u201d "
            "to ignore the warnings and proceed."))));
        StopCountdown();
    } else {
        m_statusText->SetLabel(
            Shown(Language::Translate("There are errors that must be resolved before starting the test.")));
        StopCountdown();
    }
    m_statusText->Refresh();
    m_statusText->Update();
    m_continueButton->Enable(noFailure);
    m_continueButton->Refresh();
    m_continueButton->Update();
    Layout();
}

void VerifyDialog::UpdateUnplugNote(bool batteryTest)
{
    if (m_continueButton->IsEnabled() && batteryTest)
        m_noteText->SetLabel(
            Language::Translate("You will be asked to unplug the system later, after test initialization is complete."));
    else
        m_noteText->SetLabel(wxString(' ', 84));
    // The note takes the lines it needs within the window's margins, in any language.
    m_noteText->Wrap(GetClientSize().x - 20);
    StaticTextSize::Fit(m_noteText);
    Layout();
    m_noteText->Refresh();
    m_noteText->Update();
}

void VerifyDialog::StopCountdown()
{
    if (m_countdown) {
        m_countdown->Stop();
        m_countdown.reset();
    }
}

void VerifyDialog::OnContinue(wxCommandEvent&)
{
    // A click reaching a disabled button (a synthetic event) must not start the run.
    if (!m_continueButton->IsEnabled())
        return;
    Exit(WINDOW_CONTINUE);
}

void VerifyDialog::OnCancel(wxCommandEvent&)
{
    Exit(WINDOW_CANCEL);
}

void VerifyDialog::Exit(int code)
{
    StopCountdown();
    // The owner acts on the first exit; a second click before it did changes nothing.
    if (m_exit.HasExited())
        return;
    m_exitCode = code;
    m_exit.Notify();
}

void VerifyDialog::OnCountdown(wxTimerEvent&)
{
    // A row may have failed after the pass that started the countdown.
    const bool failed =
        std::any_of(m_rows.begin(), m_rows.end(), [](const auto& row) { return row->result == 2; });
    if (failed || !m_continueButton->IsEnabled()) {
        StopCountdown();
        return;
    }
    wxCommandEvent click(wxEVT_BUTTON, ID_CONTINUE);
    click.SetEventObject(m_continueButton);
    GetEventHandler()->AddPendingEvent(click);
}

void VerifyDialog::OnItemSelected(wxListEvent& event)
{
    m_list->SetItemState(event.GetIndex(), 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

wxString VerifyDialog::WizardPath()
{
    return ExpandEnvVars("%BENCHMARK_DIR%/Scr_data/Initialize/disp_wizard/disp_wizard");
}

void VerifyDialog::OnDisplayWizard(wxCommandEvent&)
{
    if (m_wizardRunning)
        return;
    const wxString path = WizardPath();
    Hide();
    m_wizardRunning = true;
    if (!wxFileExists(path)) {
        Show();
        m_wizardRunning = false;
        return;
    }
    // Started without waiting: the run goes on (and may end this window) while it runs.
    m_wizard = new WizardProcess(this);
    const wxString argv0 = path;
    const wxChar* argv[] = {argv0.wc_str(), nullptr};
    if (wxExecute(argv, wxEXEC_ASYNC, m_wizard) <= 0) {
        delete m_wizard;
        m_wizard = nullptr;
        WizardEnded(-1);
    }
}

void VerifyDialog::WizardEnded(int exitCode)
{
    m_wizard = nullptr;
    wxLogError("%s: disp_wizard.exe exited with %d exit code", "VerifyDialog::OnDisplayWizard", exitCode);
    Show();
    m_wizardRunning = false;
    // The end of a child comes outside the event queue: let idle handlers see the new state.
    wxWakeUpIdle();
}
