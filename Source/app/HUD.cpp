/*
 * A borderless, always-on-top overlay that shows the run's project, scenario, status, iteration,
 * product version, battery level and battery-life estimate. It slides in from above the top right
 * of the first display, and back out, one pixel per timer tick. The constructor resolves image
 * paths in the language's picture folder and sets captions and colours before any child exists. It
 * then builds the images, the brand face, the caption block and, last, the whole sizer tree, which
 * places what the earlier steps made. Show and SlideOut share slideAt_ and tickInterval_ with the
 * two timer handlers. Most setters change one control and repaint it at once, while the workload
 * status and progress setters do nothing.
 */
#include "app/HUD.h"

#include "app/PictureFolder.h"
#include "app/wxCustomBatteryIndciator.h"
#include "app/wxStaticTextClipped.h"
#include "database/Benchmark.h"
#include "database/DatabaseKeys.h"
#include "database/Language.h"

#include <wx/display.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/region.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <cmath>

using Product = DatabaseKeys::Product;

// Ids 0 and 1 match those given to slideIn_ and slideOut_ in the constructor.
wxBEGIN_EVENT_TABLE(HUD, wxFrame)
    EVT_TIMER(0, HUD::OnSlideInTimer)
    EVT_TIMER(1, HUD::OnSlideOutTimer)
wxEND_EVENT_TABLE()

HUD::HUD(wxWindow* parent)
    : wxFrame(parent, -1, "Sorvane 2014 HUD", wxDefaultPosition, wxDefaultSize,
              wxBORDER_NONE | wxTRANSPARENT_WINDOW | wxSTAY_ON_TOP | wxFRAME_SHAPED | wxFRAME_NO_TASKBAR, "frame"),
      slideIn_(this, 0),
      slideOut_(this, 1)
{
    imageFolder_ = PictureFolder::Language();
    logoPath_ = imageFolder_ + "/hud-logo.png";
    headingPath_ = imageFolder_ + "/SV_HUD_text.png";
    overlapPath_ = imageFolder_ + "/hud-overlap.png";
    SetLabelTexts();
    // Set before any child exists, so that every text takes white.
    SetBackgroundColour(wxColour(98, 98, 98));
    SetForegroundColour(*wxWHITE);
    BuildImages();
    BuildFonts();
    BuildLabels();
    BuildValueFields();

    // The height comes from the laid-out contents; the width is forced to 340, and both hints pin
    // the size, so the frame cannot be resized.
    GetSizer()->Fit(this);
    const int h = GetSize().y;
    SetSize(340, h);
    SetSizeHints(wxSize(340, h), wxSize(340, h));
    // Without a compositing manager the overlay stays opaque.
    if (CanSetTransparent())
        SetTransparent(static_cast<wxByte>(opacity_ * 255));
    // Pixels of the overlap image that are exactly black are cut from the window's shape; a
    // missing or unreadable file leaves it rectangular.
    wxImage overlap;
    if (wxFileExists(overlapPath_) && overlap.LoadFile(overlapPath_))
        SetShape(wxRegion(wxBitmap(overlap), *wxBLACK, 0));
}

HUD::~HUD()
{
    // No tick may reach a frame that is being destroyed.
    slideIn_.Stop();
    slideOut_.Stop();
}

void HUD::SetLabelTexts()
{
    projectCaption_ = Language::Translate("Project") + ":";
    scenarioCaption_ = Language::Translate("Scenario") + ":";
    versionCaption_ = Language::Translate("Version") + ":";
    statusCaption_ = Language::Translate("Status") + ":";
    iterationCaption_ = Language::Translate("Iteration") + ":";
}

void HUD::BuildImages()
{
    wxBitmap logo;
    // A missing file leaves an empty bitmap; the control is still made, and it is hidden, so the
    // sizer gives it no room.
    if (wxFileExists(logoPath_))
        logo.LoadFile(logoPath_, wxBITMAP_TYPE_ANY);
    logo_ = new wxStaticBitmap(this, -1, logo, wxDefaultPosition, wxDefaultSize, 0, "staticBitmap");
    logo_->Hide();
    wxBitmap heading;
    if (wxFileExists(headingPath_))
        heading.LoadFile(headingPath_, wxBITMAP_TYPE_ANY);
    heading_ = new wxStaticBitmap(this, -1, heading, wxDefaultPosition, wxDefaultSize, 0, "staticBitmap");
    heading_->Hide();
}

void HUD::BuildFonts()
{
    // The install's faces are registered with the font configuration at the program's start.
    brandFace_ = PictureFolder::FontFamily("Halvren");
}

void HUD::BuildLabels()
{
    auto* project = new wxStaticText(this, -1, projectCaption_, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    auto* scenario = new wxStaticText(this, -1, scenarioCaption_, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    auto* status = new wxStaticText(this, -1, statusCaption_, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    projectValue_ = new wxStaticTextClipped(this, -1, wxString());
    scenarioValue_ = new wxStaticTextClipped(this, -1, wxString());
    statusValue_ = new wxStaticTextClipped(this, -1, wxString());

    auto* captions = new wxBoxSizer(wxVERTICAL);
    captions->Add(project, 0, wxEXPAND | wxBOTTOM, border_);
    captions->Add(scenario, 0, wxEXPAND | wxBOTTOM, border_);
    captions->Add(status, 0, wxEXPAND, 0);
    auto* values = new wxBoxSizer(wxVERTICAL);
    values->Add(projectValue_, 0, wxEXPAND | wxRIGHT | wxBOTTOM, border_);
    values->Add(scenarioValue_, 0, wxEXPAND | wxRIGHT | wxBOTTOM, border_);
    values->Add(statusValue_, 0, wxEXPAND | wxRIGHT, border_);
    // A member because BuildValueFields places it, so BuildLabels must run first.
    captionBlock_ = new wxBoxSizer(wxHORIZONTAL);
    captionBlock_->Add(1, 0);
    captionBlock_->Add(captions, 0, wxEXPAND | wxLEFT, 2);
    captionBlock_->Add(2, 2);
    captionBlock_->Add(values, 1, wxEXPAND | wxRIGHT, 2);
}

void HUD::BuildValueFields()
{
    // Makes an 8-point text, used for the version, the iteration and both estimates.
    auto small = [this](const wxString& text) {
        auto* label = new wxStaticText(this, -1, text, wxDefaultPosition, wxDefaultSize, 0, "staticText");
        wxFont font = label->GetFont();
        font.SetPointSize(8);
        label->SetFont(font);
        return label;
    };
    battery_ = new wxCustomBatteryIndciator(this);
    auto* headingText = new wxStaticText(this, -1, "Sorvane 25", wxDefaultPosition, wxDefaultSize, 0, "staticText");
    headingText->SetFont(wxFont(wxFontInfo(18).Family(wxFONTFAMILY_SWISS).FaceName(brandFace_)));
    headingText->SetForegroundColour(wxColour(97, 185, 249));
    auto* versionCaption = new wxStaticText(this, -1, versionCaption_, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    auto* version = small(wxString::Format("%s            ", Benchmark::GetValue(Product::Version)));
    auto* iterationCaption =
        new wxStaticText(this, -1, iterationCaption_, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    iterationValue_ = small("Unknown");
    // Starts as batteryPrefix_ plus "-", the same text SetEstimatedBatteryLife shows for no
    // estimate (-1).
    batteryEstimate_ = small(batteryPrefix_ + "-");
    performanceEstimate_ = small(wxString());

    auto* logoColumn = new wxBoxSizer(wxVERTICAL);
    logoColumn->Add(0, 4);
    logoColumn->Add(logo_, 0, wxEXPAND | wxTOP | wxBOTTOM, 7);

    auto* headingRow = new wxBoxSizer(wxHORIZONTAL);
    headingRow->Add(20, 0);
    headingRow->Add(headingText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border_);

    auto* versionRow = new wxBoxSizer(wxHORIZONTAL);
    versionRow->Add(1, 0);
    versionRow->Add(1, 1);
    versionRow->Add(versionCaption);
    versionRow->Add(8, 0);
    versionRow->Add(version);
    versionRow->Add(5, 0);
    versionRow->Add(iterationCaption);
    versionRow->Add(2, 0);
    versionRow->Add(iterationValue_);

    auto* estimateRow = new wxBoxSizer(wxHORIZONTAL);
    estimateRow->Add(1, 0);
    estimateRow->Add(2, 0);
    estimateRow->Add(batteryEstimate_);
    estimateRow->Add(40, 5);
    estimateRow->Add(performanceEstimate_, 0, wxEXPAND, 0);

    auto* textColumn = new wxBoxSizer(wxVERTICAL);
    textColumn->Add(versionRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border_);
    textColumn->Add(5, 0);
    textColumn->Add(estimateRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border_);
    textColumn->Add(captionBlock_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border_);
    textColumn->Add(0, 2);

    auto* bodyRow = new wxBoxSizer(wxHORIZONTAL);
    bodyRow->Add(2, 0);
    bodyRow->Add(battery_, 0, wxEXPAND | wxRIGHT | wxBOTTOM, border_);
    bodyRow->Add(textColumn, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border_);

    auto* mainColumn = new wxBoxSizer(wxVERTICAL);
    mainColumn->Add(headingRow, 1, wxEXPAND | wxTOP, 2);
    mainColumn->Add(bodyRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border_);

    auto* window = new wxBoxSizer(wxHORIZONTAL);
    window->Add(6, 0);
    window->Add(logoColumn, 0, 0, 0);
    window->Add(1, 1);
    window->Add(mainColumn, 0, wxALL, border_);
    // The constructor's GetSizer()->Fit depends on this sizer being set here.
    SetSizer(window);
}

void HUD::Repaint(wxWindow* control)
{
    control->Refresh(true);
    control->Update();
}

bool HUD::Show(bool show)
{
    if (!show)
        return wxWindow::Show(false);
    // Showing cancels a slide-out. A frame still shown after that, such as one stopped halfway
    // out, stays where it is, and false is returned.
    if (slideOut_.IsRunning())
        slideOut_.Stop();
    if (IsShown())
        return false;
    const int h = GetSize().y;
    // One pixel per tick over the height, so the slide takes about slideDuration_ milliseconds:
    // for example, 600 over 120 rows is 5 ms, and a quotient of 0 is raised to 1.
    tickInterval_ = h > 0 ? slideDuration_ / h : slideDuration_;
    if (tickInterval_ <= 0)
        tickInterval_ = 1;
    // x puts the right edge on the display's right edge; y = -h puts the whole frame above the
    // top.
    slideAt_ = wxPoint(wxDisplay(0u).GetGeometry().GetWidth() - GetSize().x, -h);
    Move(slideAt_);
    slideIn_.Start(tickInterval_);
    // The base class's Show, since this override would otherwise call itself.
    return wxWindow::Show(true);
}

bool HUD::SlideOut()
{
    if (slideIn_.IsRunning())
        slideIn_.Stop();
    if (IsShown()) {
        const int h = GetSize().y;
        tickInterval_ = h > 0 ? slideDuration_ / h : slideDuration_;
        if (tickInterval_ <= 0)
            tickInterval_ = 1;
        // Starts from wherever the frame stands, so a slide-in cut short goes back up from its
        // current height.
        slideAt_ = GetPosition();
        slideOut_.Start(tickInterval_);
    }
    // Always true, whether the frame was shown or not.
    return true;
}

void HUD::OnSlideInTimer(wxTimerEvent&)
{
    // Stops at y 0, with the frame fully on screen; tickInterval_ goes back to 0 until the next
    // slide.
    if (slideAt_.y >= 0) {
        slideIn_.Stop();
        tickInterval_ = 0;
        return;
    }
    ++slideAt_.y;
    Move(slideAt_);
    Repaint(this);
}

void HUD::OnSlideOutTimer(wxTimerEvent&)
{
    // Fully above the screen at -height; the frame is then hidden through Show(false), which does
    // not slide.
    if (slideAt_.y <= -GetSize().y) {
        slideOut_.Stop();
        tickInterval_ = 0;
        Show(false);
        return;
    }
    --slideAt_.y;
    Move(slideAt_);
    Repaint(this);
}

void HUD::SetProject(const wxString& text)
{
    if (projectValue_ == nullptr)
        return;
    projectValue_->SetLabel(text);
    Repaint(projectValue_);
}

void HUD::SetScenario(const wxString& text)
{
    if (scenarioValue_ == nullptr)
        return;
    // Only these three category names are translated; other scenario names are shown as given.
    const bool category = text == "Productivity" || text == "Creativity" || text == "Responsiveness";
    scenarioValue_->SetLabel(category ? Language::Translate(text) : text);
    Repaint(scenarioValue_);
}

void HUD::SetStatus(const wxString& text)
{
    if (statusValue_ == nullptr)
        return;
    statusValue_->SetLabel(text);
    Repaint(statusValue_);
}

void HUD::SetWorkloadStatus(const wxString&)
{
    // The overlay has no workload status field.
}

void HUD::SetProgress(int)
{
    // The overlay has no progress bar.
}

void HUD::SetBatteryLevel(double level, bool plugged)
{
    if (battery_ == nullptr)
        return;
    battery_->SetPlugged(plugged);
    battery_->SetLevel(level);
    Repaint(battery_);
}

wxString HUD::BatteryLifeText(double minutes)
{
    // -1 is the sign for no estimate.
    if (minutes == -1.0)
        return "-";
    // A value no whole number of minutes can hold is no estimate.
    if (!std::isfinite(minutes) || minutes >= 2147483647.0 || minutes <= -2147483648.0)
        return "--";
    // The check above keeps this cast within int, and NaN and infinities fail it. The value is
    // truncated toward zero: 135.7 gives 135, shown as 2 hr 15 min, and 45 gives "45 min". 0.5,
    // and any negative value other than -1 (such as -90, which gives -1 and -30), end as "--".
    const int whole = static_cast<int>(minutes);
    const int hours = whole / 60;
    const int rest = whole % 60;
    if (hours > 0)
        return wxString::Format("%i hr %i min", hours, rest);
    if (rest > 0)
        return wxString::Format("%i min", rest);
    return "--";
}

void HUD::SetEstimatedBatteryLife(double minutes)
{
    if (batteryEstimate_ == nullptr)
        return;
    batteryEstimate_->SetLabel(batteryPrefix_ + BatteryLifeText(minutes));
    Repaint(batteryEstimate_);
}

void HUD::SetEstimatedPerformance(double)
{
    // The estimate is never shown: its field stays empty.
    if (performanceEstimate_ == nullptr)
        return;
    performanceEstimate_->SetLabel(wxString());
    Repaint(performanceEstimate_);
}

void HUD::SetIteration(int current, int total, bool appendSuffix, bool currentOnly)
{
    // The 3rd of 10 reads "3/10", or "3" when currentOnly is set; the suffix follows either.
    wxString text = currentOnly ? wxString::Format("%d", current) : wxString::Format("%d/%d", current, total);
    if (appendSuffix)
        text += iterationSuffix_;
    iterationValue_->SetLabel(text);
}
