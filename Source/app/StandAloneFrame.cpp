/*
 * Builds the main window from pictures of the language's folder and shows the newest project's
 * scores and battery chart on it. The constructor calls BuildWindow, which fills the image paths,
 * fonts, tray icon and background panel first, because the shape, chart, labels, buttons and score
 * values all need the panel or those paths. Button clicks reach OnAbout, OnHelp, OnRun or
 * OnCommand through the event table; all but about and help are forwarded to the
 * MainWindowCommands callbacks, and an event whose callback is empty is skipped on to the parent.
 * The tray icon is owned through taskbar_ and released by DestroyTaskbarIcon from whichever of
 * closing, CloseFrame or the destructor comes first. Mouse events on the frame are handed to drag_
 * so that the borderless window can be moved.
 */
#include "app/StandAloneFrame.h"

#include "app/AboutDialog.h"
#include "app/PictureFolder.h"
#include "app/Taskbar.h"
#include "app/wxImagePanel.h"
#include "app/wxStaticBitmapTransparent.h"
#include "app/wxStaticTextTransparent.h"
#include "common/WindowsVersion.h"
#include "controller/MsgTimerDialog.h"
#include "database/Benchmark.h"
#include "database/DatabaseKeys.h"
#include "database/Language.h"
#include "database/Measure.h"
#include "database/Project.h"
#include "database/Scenario.h"
#include "database/Scores.h"
#include "database/Settings.h"
#include "platform/WindowsIdentity.h"
#include "results/ReportCharts.h"

#include <wx/accel.h>
#include <wx/bmpbndl.h>
#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/region.h>
#include <wx/utils.h>

#include <cmath>

using Product = DatabaseKeys::Product;
using Setting = DatabaseKeys::Setting;

namespace {

// The product's page on the maker's web site.
const char* const kProductPage = "https://www.halvren.com/products/sorvane-25/";

}  // namespace

// Ctrl+Q and F1 produce ID_QUIT and ID_HELP_KEY from the accelerator table, but only ID_ABOUT_KEY
// is bound here, so only the About shortcuts reach a handler.
wxBEGIN_EVENT_TABLE(StandAloneFrame, wxFrame)
    EVT_CLOSE(StandAloneFrame::OnCloseWindow)
    EVT_BUTTON(StandAloneFrame::ID_ABOUT, StandAloneFrame::OnAbout)
    EVT_BUTTON(StandAloneFrame::ID_HELP, StandAloneFrame::OnHelp)
    EVT_BUTTON(StandAloneFrame::ID_RUN, StandAloneFrame::OnRun)
    EVT_BUTTON(StandAloneFrame::ID_SETTINGS, StandAloneFrame::OnCommand)
    EVT_BUTTON(StandAloneFrame::ID_SUBMIT, StandAloneFrame::OnCommand)
    EVT_BUTTON(StandAloneFrame::ID_VIEW_PDF, StandAloneFrame::OnCommand)
    EVT_BUTTON(StandAloneFrame::ID_EXIT, StandAloneFrame::OnCommand)
    EVT_MENU(StandAloneFrame::ID_ABOUT_KEY, StandAloneFrame::OnAbout)
    EVT_LEFT_DOWN(StandAloneFrame::OnLeftDown)
    EVT_LEFT_UP(StandAloneFrame::OnLeftUp)
    EVT_MOTION(StandAloneFrame::OnMouseMove)
    EVT_MOUSE_CAPTURE_LOST(StandAloneFrame::OnCaptureLost)
wxEND_EVENT_TABLE()

StandAloneFrame::StandAloneFrame(wxWindow* parent, wxWindowID id, const MainWindowCommands& commands)
    // No window-manager caption on X11: the shape gives the window its outline.
    : wxFrame(parent, id, Benchmark::GetValue(Product::BenchmarkName), wxDefaultPosition, wxDefaultSize,
              wxFRAME_SHAPED | wxBORDER_NONE, "frame"),
      commands_(commands)
{
    // Handlers are added only when none is registered for the type, so a start-up that already
    // installed all image handlers does not get a second PNG or JPEG one.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr)
        wxImage::AddHandler(new wxJPEGHandler);
    // A missing icon yields an invalid wxIcon, and the frame is then left with the toolkit's
    // default icon.
    const wxIcon icon = PictureFolder::Icon("HALVREN_ICON");
    if (icon.IsOk())
        SetIcon(icon);
    BuildWindow();
    panel_->Show();
}

// DestroyTaskbarIcon clears taskbar_, so after a close or CloseFrame this call does nothing.
StandAloneFrame::~StandAloneFrame()
{
    // A window destroyed without being closed takes its notification-area icon with it: left
    // behind, it would stay in the tray beside the next window's for the rest of the process.
    DestroyTaskbarIcon();
}

// The order matters: the panel needs backgroundPath_ from LoadImages, SetWindowShape needs the
// panel's bitmap size, and BuildScoreValues needs the fields LoadLastResults filled.
void StandAloneFrame::BuildWindow()
{
    LoadImages();
    BuildFonts();
    CreateTaskbarIcon();
    panel_ = new wxImagePanel(this, -1, backgroundPath_, wxDefaultPosition, wxSize(1024, 650),
                              wxNO_BORDER | wxTAB_TRAVERSAL, "panel");
    SetBackgroundColour(*wxWHITE);

    // Two entries map to ID_ABOUT_KEY, so Ctrl+A and Ctrl+Shift+? both open the About dialog.
    wxAcceleratorEntry entries[4];
    entries[0].Set(wxACCEL_CTRL, 'Q', ID_QUIT);
    entries[1].Set(wxACCEL_CTRL, 'A', ID_ABOUT_KEY);
    entries[2].Set(wxACCEL_CTRL | wxACCEL_SHIFT, '?', ID_ABOUT_KEY);
    entries[3].Set(wxACCEL_NORMAL, WXK_F1, ID_HELP_KEY);
    SetAcceleratorTable(wxAcceleratorTable(4, entries));

    SetWindowShape();
    LoadLastResults();
    // The chart's picture is opaque and reaches below the scenario captions at its foot; built
    // first, it lies beneath them.
    BuildResultsChart();
    BuildLabels();
    BuildButtons();
    BuildScoreValues();
}

// Only paths are stored here; each builder checks that its file exists before loading, so a
// missing picture leaves an empty bitmap rather than an error.
void StandAloneFrame::LoadImages()
{
    const wxString folder = PictureFolder::Language();
    backgroundPath_ = folder + "/backgrounds/background.png";
    maskPath_ = folder + "/backgrounds/background-crop.png";
    runPath_ = folder + "/buttons/run_btn.png";
    submitPath_ = folder + "/buttons/results_btn.png";
    viewPdfPath_ = folder + "/buttons/view_pdf_btn.png";
    helpPath_ = folder + "/buttons/help_btn_off.png";
    helpHoverPath_ = folder + "/buttons/help_btn_on.png";
    infoPath_ = folder + "/buttons/info_btn_off.png";
    infoHoverPath_ = folder + "/buttons/info_btn_on.png";
    settingsPath_ = folder + "/buttons/settings_btn_off.png";
    settingsHoverPath_ = folder + "/buttons/settings_btn_on.png";
    exitPath_ = folder + "/buttons/exit_btn_off.png";
    exitHoverPath_ = folder + "/buttons/exit_btn_hover.png";
    badgePath_ = folder + "/buttons/energy_test_on.png";
    logoPath_ = folder + "/sv25_uilogo.png";
}

void StandAloneFrame::BuildFonts()
{
    // The install's faces are known to the font configuration by their families; the program's
    // start registers them before the first window.
    const wxString language = Language::GetLanguage();
    // The language names are compared exactly, so any other name, including an empty one, gets the
    // plain NotoSans family.
    if (language == "chinese")
        textFace_ = PictureFolder::FontFamily("NotoSansCJKsc");
    else if (language == "japanese")
        textFace_ = PictureFolder::FontFamily("NotoSansCJKjp");
    else
        textFace_ = PictureFolder::FontFamily("NotoSans");
    brandFace_ = PictureFolder::FontFamily("Halvren");
}

// Captions and button labels use textFace_; heavy only switches between the regular and bold
// weights.
wxFont StandAloneFrame::TextFont(int points, bool heavy) const
{
    // Weight 900 is asked for; the faces' bold is the heaviest they have for certain.
    return wxFont(wxFontInfo(points).Family(wxFONTFAMILY_SWISS).FaceName(textFace_).Bold(heavy));
}

// Score numbers use the brand face at its regular weight only.
wxFont StandAloneFrame::BrandFont(int points) const
{
    return wxFont(wxFontInfo(points).Family(wxFONTFAMILY_SWISS).FaceName(brandFace_));
}

// The idle and running icons are handed over even when invalid; the tray icon itself is only shown
// when the idle icon loaded.
void StandAloneFrame::CreateTaskbarIcon()
{
    taskbar_ = new Taskbar;
    taskbar_->SetIdleIcon(PictureFolder::Icon("HALVREN_ICON"));
    taskbar_->SetRunningIcon(PictureFolder::Icon("HALVREN_RUN_ICON"));
    const wxIcon idle = PictureFolder::Icon("HALVREN_ICON");
    if (idle.IsOk())
        taskbar_->SetIcon(wxBitmapBundle::FromBitmap(idle), Benchmark::GetValue(Product::BenchmarkName));
}

void StandAloneFrame::SetWindowShape()
{
    wxImage mask;
    // White pixels of the mask, matched with zero tolerance, fall outside the window's region;
    // without a readable mask the window keeps its plain rectangle.
    if (wxFileExists(maskPath_) && mask.LoadFile(maskPath_)) {
        const wxBitmap bitmap(mask);
        SetShape(wxRegion(bitmap, *wxWHITE, 0));
    }
    SetClientSize(panel_->GetBitmapSize());

    // The window is centred on the screen, with 40 pixels taken off the height first. For a 1920 x
    // 1080 screen and a 1024 x 650 panel: x = (1920 - 1024) / 2 = 448, y = (1040 - 650) / 2 = 195,
    // and the frame moves to (438, 163). A panel larger than the screen starts at 0 on that axis.
    const wxSize screen = wxGetDisplaySize();
    const int W = screen.x;
    const int H = screen.y - 40;
    const wxSize size = panel_->GetSize();
    int x = size.x < W ? (W - size.x) / 2 : 0;
    int y = size.y < H ? (H - size.y) / 2 : 0;
    Move(x - 10, y - 32);

    drag_.Measure(*this, panel_->GetBitmapSize());
}

void StandAloneFrame::LoadLastResults()
{
    // No project yet, or a newest project that recorded an error, leaves every score field as it
    // was, which is 0 on the first build and after ShowLastResults has cleared them, so each score
    // shows "--".
    const int32_t id = Project::GetMaxId();
    if (id <= 0 || Project::GetErrorNumber(id) != 0)
        return;
    const wxArrayString list = Project::GetScenarioList(id);
    const bool battery = Project::IsBatteryTest(id);
    // Without a battery test the minutes stay 0, which makes index_ 0 as well.
    batteryLifeText_ = battery ? Scores::GetBatteryLifeText(id) : wxString("--");
    const double minutes = battery ? Scores::ComputeBatteryLife(id) : 0.0;
    const int whole = static_cast<int>(minutes);
    const struct {
        const char* abbr;
        float* field;
    } scenarios[] = {{"PR", &productivity_}, {"CR", &creativity_}, {"RE", &responsiveness_}};
    // A scenario missing from the project's list keeps its 0 and shows "--". The 0.5 added rounds
    // to nearest, because FormatScore truncates: 812.6 becomes 813.1 and is shown as 813.
    for (const auto& scenario : scenarios)
        if (list.Index(scenario.abbr, true) != wxNOT_FOUND)
            *scenario.field = static_cast<float>(
                Scores::GetScenarioPerformance(id, Scenario::GetIdByAbbr(scenario.abbr)) + 0.5);
    overallPerformance_ = static_cast<float>(Scores::GetOverallPerformance(id) + 0.5);
    // The index is built from the rounded overall value: 300 whole minutes and an overall score of
    // 1500.2 (stored as 1500.7) give 300 * 1500.7 / 1000 = 450.21, shown as 450.
    index_ = static_cast<float>(whole) * overallPerformance_ / 1000.0f;
}

wxString StandAloneFrame::FormatScore(float value)
{
    // Zero and negative values both show as "--"; fractions are truncated, so 0.4 is shown as
    // "--".
    return value > 0 ? wxString::Format("%i", static_cast<int>(value)) : wxString("--");
}

const wxRect StandAloneFrame::ChartArea(535, 130, 450, 205);

// The step grows by 40 minutes until the labels fit. Ten hours (36000 s): a step of 40 gives
// ceil(15) + 1 = 16 labels, too many; a step of 80 gives ceil(7.5) + 1 = 9, which is returned.
// Zero seconds gives 1 label at 40 minutes. The loop always ends, since a larger step keeps
// lowering the count toward 1.
StandAloneFrame::ChartTime StandAloneFrame::ChartTimeScale(long long seconds)
{
    ChartTime time;
    for (int step = 40;; step += 40) {
        time.stepMinutes = step;
        time.labels = static_cast<int>(std::ceil(static_cast<double>(seconds) / (step * 60.0))) + 1;
        if (time.labels <= MaxChartLabels)
            return time;
    }
}

bool StandAloneFrame::HasLongButtonWords(const wxString& language)
{
    // The names are compared in lower case exactly as Language::GetLanguage returns them; any
    // other language keeps the larger button font.
    return language == "french" || language == "german" || language == "spanish" || language == "portuguese"
           || language == "russian" || language == "polish";
}

void StandAloneFrame::BuildLabels()
{
    // The logo is drawn only when its file exists and loads; otherwise there is no logo control at
    // all.
    wxImage logo;
    if (wxFileExists(logoPath_) && logo.LoadFile(logoPath_))
        new wxStaticBitmapTransparent(panel_, -1, wxBitmap(logo), wxPoint(644, 26));

    const struct {
        wxString text;
        wxPoint position;
        int points;
        const char* colour;
        long style;
    } captions[] = {
        {Language::Translate("Version") + ": " + Benchmark::GetValue(Product::Version), {644, 55}, 7, "#696E75", 0},
        {Language::Translate("Overall Rating"), {51, 103}, 16, "#3D4A59", 0},
        {Language::Translate("Battery Life"), {51, 205}, 13, "#696E75", 0x2000},
        {Language::Translate("DC Performance"), {51, 304}, 13, "#696E75", 0x2000},
        {Language::Translate("Sorvane 25 Index"), {300, 304}, 13, "#696E75", 0x2000},
        {Language::Translate("Battery Level"), {540, 103}, 16, "#61B9F9", 0},
        {Language::Translate("Productivity"), {51, 375}, 16, "#F5A623", 0x2000},
        {Language::Translate("DC Performance"), {51, 455}, 12, "#696E75", 0x2000},
        {Language::Translate("Creativity"), {374, 375}, 16, "#737CB3", 0x2000},
        {Language::Translate("DC Performance"), {374, 455}, 12, "#696E75", 0x2000},
        {Language::Translate("Responsiveness"), {695, 375}, 16, "#4AD09A", 0x2000},
        {Language::Translate("DC Performance"), {695, 455}, 12, "#696E75", 0x2000},
    };
    // Only the first caption, the version line, is set in the regular weight; every later caption
    // is bold.
    bool first = true;
    for (const auto& caption : captions) {
        auto* label = new wxStaticTextTransparent(panel_, -1, caption.text, caption.position, wxSize(365, -1),
                                                  caption.style, "staticText");
        label->SetFont(TextFont(caption.points, !first));
        label->SetForegroundColour(wxColour(caption.colour));
        first = false;
    }
}

void StandAloneFrame::BuildButtons()
{
    const struct {
        int id;
        wxPoint position;
        const wxString* normal;
        const wxString* hover;
        const char* label;
        const char* text;
        const char* background;
    } buttons[] = {
        {ID_RUN, {29, 585}, &runPath_, nullptr, "Run Benchmark", "#FFFFFF", "#61B9F9"},
        {ID_SUBMIT, {265, 585}, &submitPath_, nullptr, "Submit Results", "#61B9F9", "#ECF0F1"},
        {ID_VIEW_PDF, {501, 585}, &viewPdfPath_, nullptr, "View PDF", "#FFFFFF", "#61B9F9"},
        {ID_ABOUT, {800, 585}, &infoPath_, &infoHoverPath_, nullptr, nullptr, nullptr},
        {ID_HELP, {868, 583}, &helpPath_, &helpHoverPath_, nullptr, nullptr, nullptr},
        {ID_SETTINGS, {940, 585}, &settingsPath_, &settingsHoverPath_, nullptr, nullptr, nullptr},
        {ID_EXIT, {979, 0}, &exitPath_, &exitHoverPath_, nullptr, nullptr, nullptr},
    };
    // Labels of the long-word languages are set at 13 points instead of 16.
    const int points = HasLongButtonWords(Language::GetLanguage()) ? 13 : 16;
    for (const auto& spec : buttons) {
        wxBitmap normal;
        // A missing picture still produces a button, with an empty bitmap, so the id and its
        // handler stay in place.
        if (wxFileExists(*spec.normal))
            normal.LoadFile(*spec.normal, wxBITMAP_TYPE_ANY);
        auto* button = new wxStaticBitmapTransparent(panel_, spec.id, normal, spec.position, wxDefaultSize, 0,
                                                     "staticBitmap");
        if (spec.hover != nullptr && wxFileExists(*spec.hover))
            button->SetHoverBitmap(wxBitmap(*spec.hover, wxBITMAP_TYPE_ANY));
        // The icon buttons have no label; only the three wide buttons get a translated text over
        // their picture.
        if (spec.label == nullptr)
            continue;
        // The label carries the button's id, so that a release over it reaches the button's
        // parent as the button's own would.
        auto* label = new wxStaticTextTransparent(button, spec.id, Language::Translate(spec.label), wxDefaultPosition,
                                                  wxSize(365, -1), wxALIGN_CENTRE | 0x2000, "staticText");
        label->SetFont(TextFont(points, true));
        label->SetForegroundColour(wxColour(spec.text));
        label->SetBackgroundColour(wxColour(spec.background));
        const wxSize size = label->GetSize();
        // The label is centred in a 220 by 50 area: a label 120 by 20 is placed at (50, 15).
        label->Move((220 - size.x) / 2, (50 - size.y) / 2);
    }
}

// Battery life, overall performance, index, productivity, creativity, responsiveness.
std::vector<wxString> StandAloneFrame::ScoreTexts() const
{
    // The order here must match the values table of BuildScoreValues and scoreLabels_, which
    // ShowLastResults walks by index.
    return {batteryLifeText_.empty() ? wxString("--") : batteryLifeText_,
            FormatScore(overallPerformance_),
            FormatScore(index_),
            FormatScore(productivity_),
            FormatScore(creativity_),
            FormatScore(responsiveness_)};
}

void StandAloneFrame::BuildScoreValues()
{
    // Six positions for the six texts of ScoreTexts; the loop below indexes this array by the
    // texts' position, so both must keep the same length.
    const struct {
        wxPoint position;
        int points;
        const char* colour;
    } values[] = {
        {{51, 160}, 24, "#61B9F9"}, {{51, 259}, 24, "#61B9F9"}, {{300, 259}, 24, "#61B9F9"},
        {{51, 420}, 18, "#6C7A89"}, {{374, 420}, 18, "#6C7A89"}, {{695, 420}, 18, "#6C7A89"},
    };
    const std::vector<wxString> texts = ScoreTexts();
    // Clearing first keeps scoreLabels_ holding exactly the labels created in this call.
    scoreLabels_.clear();
    for (size_t i = 0; i < texts.size(); ++i) {
        auto* label = new wxStaticTextTransparent(panel_, -1, texts[i], values[i].position, wxSize(365, -1), 0x2000,
                                                  "staticText");
        label->SetFont(BrandFont(values[i].points));
        label->SetForegroundColour(wxColour(values[i].colour));
        scoreLabels_.push_back(label);
    }
}

void StandAloneFrame::ShowLastResults()
{
    // Every field is zeroed first, because LoadLastResults returns early for a missing or failed
    // project and would otherwise leave the previous scores on show.
    overallPerformance_ = 0;
    index_ = 0;
    batteryLifeText_.clear();
    productivity_ = 0;
    creativity_ = 0;
    responsiveness_ = 0;
    LoadLastResults();
    const std::vector<wxString> texts = ScoreTexts();
    for (size_t i = 0; i < scoreLabels_.size() && i < texts.size(); ++i) {
        wxStaticTextTransparent* label = scoreLabels_[i];
        // Labels whose text has not changed are left alone, so nothing is repainted needlessly.
        if (label->GetLabel() == texts[i])
            continue;
        // A shorter text uncovers the background where the longer one stood.
        const wxRect before = label->GetRect();
        label->SetLabel(texts[i]);
        panel_->RefreshRect(before.Union(label->GetRect()));
    }
}

void StandAloneFrame::BuildResultsChart()
{
    // With no battery samples the span is 0 seconds, which gives a single label at a 40-minute
    // step.
    const int32_t id = Project::GetMaxId();
    const wxDateTime first = Measure::GetFirstBatteryTime(id);
    const wxDateTime last = Measure::GetLastBatteryTime(id);
    // Without battery samples both times are invalid: the chart spans no time.
    long long seconds = 0;
    if (first.IsValid() && last.IsValid())
        seconds = (last - first).GetMilliseconds().GetValue() / 1000;
    // The span passed to the chart is the step times the gaps between labels: 9 labels at 80
    // minutes cover 640 minutes.
    const ChartTime time = ChartTimeScale(seconds);
    // Inside its card (520, 90, 475 x 250 of the background) below the caption, with the
    // report's own label sizes: at half size the ticks could hardly be read.
    const wxString path = Results::CreateBatteryChart(id, time.labels, 6, time.stepMinutes * (time.labels - 1), 100, ChartArea.width,
                                                      ChartArea.height, 1);
    // When no chart file was produced, chart_ stays null, which GetChart reports to callers.
    if (path.empty())
        return;
    wxBitmap picture(path, wxBITMAP_TYPE_PNG);
    // The picture is read; its file in the temporary folder is no longer needed.
    wxRemoveFile(path);
    chart_ = new wxStaticBitmapTransparent(panel_, -1, picture, ChartArea.GetPosition(), wxDefaultSize, 0,
                                           "staticBitmap");
}

void StandAloneFrame::ShowEnergyTestBadge(int projectId)
{
    // Nothing is added when the power-test setting of the project is off. Each call that passes
    // creates another caption and badge.
    if (!Settings::GetBool(Setting::PowerTest, projectId))
        return;
    // In the index's column on the battery-life caption's line: at the index caption's own line
    // the two captions would cover each other.
    auto* caption = new wxStaticTextTransparent(panel_, -1, Language::Translate("Energy Test Enabled"),
                                                wxPoint(300, 205), wxSize(365, -1), 0x2000, "staticText");
    caption->SetFont(TextFont(12, true));
    caption->SetForegroundColour(wxColour("#4AD09A"));
    // The badge stands 10 pixels to the right of the caption's measured width and 8 pixels above
    // its top, so its position follows the translated text's length.
    const wxPoint at = caption->GetPosition();
    const wxSize size = caption->GetSize();
    wxBitmap badge;
    if (wxFileExists(badgePath_))
        badge.LoadFile(badgePath_, wxBITMAP_TYPE_ANY);
    new wxStaticBitmapTransparent(panel_, -1, badge, wxPoint(at.x + size.x + 10, at.y - 8), wxDefaultSize, 0,
                                  "staticBitmap");
}

// The tray calls do nothing once the icon is destroyed, which lets callers use them after the
// window has closed.
void StandAloneFrame::SetTrayTooltip(const wxString& text)
{
    if (taskbar_ != nullptr)
        taskbar_->SetTooltip(text);
}

void StandAloneFrame::SetIdleTrayIcon()
{
    if (taskbar_ != nullptr)
        taskbar_->ShowIdleIcon();
}

void StandAloneFrame::SetRunningTrayIcon()
{
    if (taskbar_ != nullptr)
        taskbar_->ShowRunningIcon();
}

// Taking the icon out of the tray before deleting it, and clearing the pointer afterwards, makes a
// second call do nothing.
void StandAloneFrame::DestroyTaskbarIcon()
{
    if (taskbar_ == nullptr)
        return;
    taskbar_->RemoveIcon();
    delete taskbar_;
    taskbar_ = nullptr;
}

// The icon goes before Close, so it is gone even if the close is handled elsewhere; Close(true)
// forces the close without a veto.
void StandAloneFrame::CloseFrame(wxCommandEvent&)
{
    DestroyTaskbarIcon();
    Close(true);
}

// The dialog is modal and lives on the stack, so this handler returns only after it is closed.
void StandAloneFrame::OnAbout(wxCommandEvent&)
{
    AboutDialog dialog(this, -1, Benchmark::GetValue(Product::BenchmarkName), wxDefaultPosition, wxSize(682, 565),
                       wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU);
    dialog.ShowModal();
}

void StandAloneFrame::OnCloseWindow(wxCloseEvent&)
{
    // A close during a drag (Alt+F4) must not leave the capture with a destroyed window.
    if (HasCapture())
        ReleaseMouse();
    DestroyTaskbarIcon();
    // The close is never vetoed. Destroy only schedules deletion of a top-level window, so
    // commands_ can still be read on the next line.
    Destroy();
    // With no closed callback the main loop is ended, so a window used on its own still quits the
    // program.
    if (commands_.closed)
        commands_.closed();
    else if (wxTheApp != nullptr)
        wxTheApp->ExitMainLoop();
}

// Only the four button ids forwarded by the event table are mapped; an id without a command, or a
// command left empty, is skipped so that the event travels on to the parent.
void StandAloneFrame::OnCommand(wxCommandEvent& event)
{
    std::function<void()>* command = nullptr;
    switch (event.GetId()) {
    case ID_SETTINGS: command = &commands_.settings; break;
    case ID_SUBMIT: command = &commands_.submit; break;
    case ID_VIEW_PDF: command = &commands_.viewPdf; break;
    case ID_EXIT: command = &commands_.exit; break;
    default: break;
    }
    if (command != nullptr && *command)
        (*command)();
    else
        event.Skip();
}

// On a major version of 10 with build 22000 or later, or when protection is off, the run goes
// ahead without a warning.
bool StandAloneFrame::CheckTamperProtection()
{
    if (platform::WindowsIdentity::MajorVersion() == 10 && platform::WindowsIdentity::BuildNumber() >= 22000)
        return true;
    if (!IsTamperProtectionOn())
        return true;
    // The warning counts down and proceeds by itself, so that an unattended start is not held.
    // It has no parent, as the main window may be swapped while it shows; it is destroyed when
    // it has answered, which stops its countdown for good.
    auto* dialog = new MsgTimerDialog(nullptr, "Tamper Protection is 'Enabled'\n",
                                      "Windows Tamper Protection is enabled, which will affect system performance.\n"
                                      "Click Ok to Proceed, or click Cancel to return to Main Window.",
                                      "Automatically Proceed", 30, "Ok", "Cancel", wxOK, 1);
    // Any answer other than Cancel lets the run go on, including the answer given when the
    // countdown runs out.
    const int answer = dialog->ShowModal();
    dialog->Destroy();
    return answer != wxID_CANCEL;
}

// When the gate refuses, the click is consumed and not skipped, so no other handler starts a run.
void StandAloneFrame::OnRun(wxCommandEvent& event)
{
    if (!CheckTamperProtection())
        return;
    if (commands_.run)
        commands_.run();
    else
        event.Skip();
}

// An injected openUrl replaces the default browser entirely; only without it is the system's
// browser launched.
void StandAloneFrame::OnHelp(wxCommandEvent&)
{
    // A browser that does not start goes unnoticed, as the user sees no page either way.
    if (commands_.openUrl) {
        commands_.openUrl(kProductPage);
        return;
    }
    wxLaunchDefaultBrowser(kProductPage);
}

// The frame has no caption to drag by, so presses, moves, release and a lost capture are all
// passed on to drag_ to move the window.
void StandAloneFrame::OnLeftDown(wxMouseEvent& event)
{
    drag_.Down(*this, event.GetPosition());
}

void StandAloneFrame::OnMouseMove(wxMouseEvent& event)
{
    drag_.Move(*this, event.GetPosition());
}

void StandAloneFrame::OnLeftUp(wxMouseEvent&)
{
    drag_.Up(*this);
}

void StandAloneFrame::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    drag_.Lost(*this);
}
