/*
 * Shows a frame in which the person sets the display backlight with a slider, and records the
 * chosen percent as a brightness profile in the registry store. Without both a readable backlight
 * level and a percent, it shows only an explanation and a Close button. Otherwise each slider move
 * is written to the panel: Keep records the profile, and Cancel writes back the level read at the
 * start. Every exit goes through End, which calls the callback once and destroys the frame.
 */
#include "app/DisplayWizardFrame.h"

#include "app/TextWrap.h"
#include "database/Language.h"
#include "platform/Backlight.h"
#include "platform/RegistryStore.h"

#include <wx/button.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

namespace {

constexpr int kMargin = 16;
constexpr int kWrap = 440;

}  // namespace

DisplayWizardFrame::DisplayWizardFrame(std::function<void(Result)> ended)
    : wxFrame(nullptr, wxID_ANY, Language::Translate("Sorvane 25 Brightness Profiler"), wxDefaultPosition,
              wxDefaultSize, wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      ended_(std::move(ended))
{
    auto* panel = new wxPanel(this);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(panel, wxID_ANY, Language::Translate("Display brightness for the benchmark"));
    heading->SetFont(heading->GetFont().Bold().Scaled(1.2f));
    column->Add(heading, 0, wxALL, kMargin);

    // Both must give a value for the slider layout; one empty result is enough for the
    // no-backlight layout.
    const auto level = platform::Backlight::Read();
    const auto percent = platform::Backlight::Percent();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The explanation under the heading, wrapped in the language's own way.
    auto explain = [panel, column](const char* english) {
        auto* text = new wxStaticText(panel, wxID_ANY, wxEmptyString);
        text->SetLabel(WrapText(text, Language::Translate(english), kWrap));
        column->Add(text, 0, wxLEFT | wxRIGHT | wxBOTTOM, kMargin);
    };
    if (!level || !percent) {
        explain("This notebook's display brightness cannot be set: the system finds no backlight it can control "
                "(/sys/class/backlight is empty). Set the brightness by hand and keep it for the whole run; the "
                "report states no brightness profile.");
        auto* close = new wxButton(panel, wxID_CANCEL, Language::Translate("Close"));
        // Nothing was written to the backlight, so this ends without restoring anything.
        close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { End(NoBacklight); });
        buttons->AddStretchSpacer();
        buttons->Add(close);
    } else {
        // Set only in this branch; in the other, original_ stays -1, which Cancel takes as nothing
        // to restore.
        original_ = static_cast<long>(level->actual);
        explain("Battery life depends on the display's brightness. Move the slider to the level the notebook is "
                "to keep for the whole run (the panel follows at once), then keep it. The run records this level "
                "as the brightness profile, and the report shows it.");
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        // Starts at the current percent; the minimum of 1 means the slider can never ask for 0
        // percent.
        slider_ = new wxSlider(panel, wxID_ANY, *percent, 1, 100, wxDefaultPosition, wxSize(340, -1));
        level_ = new wxStaticText(panel, wxID_ANY, wxString::Format("%d %%", *percent), wxDefaultPosition,
                                  wxSize(60, -1), wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        row->Add(slider_, 1, wxALIGN_CENTER_VERTICAL);
        row->Add(level_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
        column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kMargin);
        // The panel follows each move, but the registry is written only by Keep; a Cancel writes
        // original_ back.
        slider_->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
            level_->SetLabel(wxString::Format("%d %%", slider_->GetValue()));
            platform::Backlight::WritePercent(slider_->GetValue());
        });
        auto* cancel = new wxButton(panel, wxID_CANCEL, Language::Translate("Cancel"));
        auto* keep = new wxButton(panel, wxID_OK, Language::Translate("Keep this level"));
        cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); });
        keep->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Keep(); });
        keep->SetDefault();
        buttons->AddStretchSpacer();
        buttons->Add(cancel, 0, wxRIGHT, 8);
        buttons->Add(keep);
    }
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kMargin);
    panel->SetSizer(column);
    // Sizes the frame to the column. The close handler bound next picks Cancel when slider_ is
    // set, that is when a backlight was found, and NoBacklight otherwise; End's done_ flag turns a
    // close after a button into a no-op.
    column->SetSizeHints(this);
    // Closing the window is a cancel.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { slider_ ? Cancel() : End(NoBacklight); });
    Centre();
    Show();
}

// The three values are written in order, and && stops at the first failure, so "complete" is
// written only after brightness and version were; 65 is stored as the string "65".
bool DisplayWizardFrame::WriteProfile(int percent)
{
    const platform::RegistryStore store;
    using Value = platform::RegistryStore::Value;
    // No luminance is measured here: those values stay unset and the description says "N/A".
    return store.SetValue(ProfileKey, "brightness", Value::String(std::to_string(percent)), true) &&
           store.SetValue(ProfileKey, "version", Value::String("25.0")) &&
           store.SetValue(ProfileKey, "complete", Value::String("True"));
}

void DisplayWizardFrame::Keep()
{
    const int percent = slider_->GetValue();
    platform::Backlight::WritePercent(percent);
    if (!WriteProfile(percent)) {
        wxLogError("DisplayWizardFrame::Keep: the brightness profile could not be recorded");
        // The panel keeps the chosen level; only the result tells the caller that no profile
        // exists.
        return End(Cancelled);
    }
    End(Profiled);
}

void DisplayWizardFrame::Cancel()
{
    if (original_ >= 0)
        platform::Backlight::Write(original_);
    End(Cancelled);
}

void DisplayWizardFrame::End(Result result)
{
    // A second call, such as a close event after a button already ended the wizard, returns here,
    // so ended_ runs and Destroy is asked for once.
    if (done_)
        return;
    done_ = true;
    if (ended_)
        ended_(result);
    Destroy();
}
