/*
 * A shaped, borderless settings window drawn over the install's pictures. It shows the run options
 * (iterations, conditioning run, idle tasks, project name) at fixed positions on a 1024-wide
 * background, and beside them a tabbed list of system-configuration items split by priority. The
 * constructor builds everything in a set order: picture paths and font face first, then the
 * background panel, whose bitmap sets the client size, then the controls on that panel. Each
 * option handler writes its change at once to the global settings (project 0), while LoadSettings
 * fills the controls from a given project. The item lists are loaded again from SystemConfigApp
 * after every tab change or switch, and they point into the list held by items_.
 */
#include "app/SettingsFrame.h"

#include "app/PictureFolder.h"
#include "app/wxImagePanel.h"
#include "app/wxStaticBitmapTransparent.h"
#include "app/wxStaticTextTransparent.h"
#include "common/DarkMode.h"
#include "common/WindowsVersion.h"
#include "database/Benchmark.h"
#include "database/DatabaseKeys.h"
#include "database/Language.h"
#include "database/Project.h"
#include "database/Settings.h"
#include "database/Sysconfig.h"
#include "sysconfig/SystemConfigApp.h"

#include <wx/accel.h>
#include <wx/bmpbuttn.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/region.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

using Product = DatabaseKeys::Product;
using Setting = DatabaseKeys::Setting;

// Button events with ids 5029 and 5034 go to OnIgnore, which does nothing, so the frame handles
// them there. All item-row buttons share one range entry, so their ids must lie between
// ID_FIRST_ITEM_ROW and ID_LAST_ITEM_ROW.
wxBEGIN_EVENT_TABLE(SettingsFrame, wxFrame)
    EVT_BUTTON(5029, SettingsFrame::OnIgnore)
    EVT_TEXT(SettingsFrame::ID_ITERATIONS, SettingsFrame::OnIterationsText)
    EVT_SLIDER(SettingsFrame::ID_SLIDER, SettingsFrame::OnIterationsSlider)
    EVT_BUTTON(SettingsFrame::ID_CONDITIONING, SettingsFrame::OnConditioningRun)
    EVT_BUTTON(SettingsFrame::ID_IDLE_TASKS, SettingsFrame::OnProcessIdleTasks)
    EVT_BUTTON(5034, SettingsFrame::OnIgnore)
    EVT_BUTTON(SettingsFrame::ID_REQUIRED_TAB, SettingsFrame::OnRequiredTab)
    EVT_BUTTON(SettingsFrame::ID_RECOMMENDED_TAB, SettingsFrame::OnRecommendedTab)
    EVT_BUTTON(SettingsFrame::ID_OPTIONAL_TAB, SettingsFrame::OnOptionalTab)
    EVT_COMMAND_RANGE(SettingsFrame::ID_FIRST_ITEM_ROW, SettingsFrame::ID_LAST_ITEM_ROW, wxEVT_BUTTON,
                      SettingsFrame::OnSystemConfigItem)
    EVT_LEFT_DOWN(SettingsFrame::OnLeftDown)
    EVT_LEFT_UP(SettingsFrame::OnLeftUp)
    EVT_MOTION(SettingsFrame::OnMouseMove)
    EVT_MOUSE_CAPTURE_LOST(SettingsFrame::OnCaptureLost)
wxEND_EVENT_TABLE()

SettingsFrame::SettingsFrame(wxWindow* parent, wxWindowID id)
    // No window-manager caption on X11: the shape gives the window its outline.
    : wxFrame(parent, id, Benchmark::GetValue(Product::BenchmarkName), wxDefaultPosition, wxDefaultSize,
              wxFRAME_SHAPED | wxBORDER_NONE, "frame")
{
    // Each handler is added only if none is registered yet, so building the frame a second time
    // adds no duplicate.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr)
        wxImage::AddHandler(new wxJPEGHandler);
    // When the icon cannot be found, the frame keeps its default icon.
    const wxIcon icon = PictureFolder::Icon("HALVREN_ICON");
    if (icon.IsOk())
        SetIcon(icon);

    // This order is required: LoadImages must set backgroundPath_ before the panel is made, and
    // BuildFonts must set baseFace_ before any BaseFont call.
    LoadImages();
    BuildFonts();
    panel_ = new wxImagePanel(this, -1, backgroundPath_, wxDefaultPosition, wxSize(1024, 720),
                              wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
    SetBackgroundColour(*wxWHITE);
    // Both Ctrl+A and Ctrl+Shift+? send command 5015. None of the four command ids has an entry in
    // this file's event table.
    wxAcceleratorEntry entries[4];
    entries[0].Set(wxACCEL_CTRL, 'Q', 5007);
    entries[1].Set(wxACCEL_CTRL, 'A', 5015);
    entries[2].Set(wxACCEL_CTRL | wxACCEL_SHIFT, '?', 5015);
    entries[3].Set(wxACCEL_NORMAL, WXK_F1, 5016);
    SetAcceleratorTable(wxAcceleratorTable(4, entries));
    // The crop picture's pure white pixels (tolerance 0) fall outside the window's shape. If the
    // file is missing or will not load, the window stays rectangular.
    wxImage mask;
    if (wxFileExists(maskPath_) && mask.LoadFile(maskPath_))
        SetShape(wxRegion(wxBitmap(mask), *wxWHITE, 0));
    // The client size comes from the background bitmap, not from the 1024x720 size the panel was
    // created with. drag_ is measured only after that size is set.
    SetClientSize(panel_->GetBitmapSize());
    drag_.Measure(*this, GetClientSize());

    // This order matters. BuildRunLabels sets rowShift_, which BuildRunControls reads. The tabs
    // must exist before LoadSystemConfigItems, whose warning reads tab labels. The rows must exist
    // before UpdateSystemConfigView fills them.
    BuildTitle();
    BuildHeader();
    BuildRunLabels();
    BuildRunControls();
    BuildLevelTabs();
    BuildItemRows();
    LoadSystemConfigItems();
    UpdateSystemConfigView();
    panel_->Show();
}

SettingsFrame::~SettingsFrame() = default;

// Only the paths are stored here; every loader checks later whether its file exists.
void SettingsFrame::LoadImages()
{
    const wxString folder = PictureFolder::Language();
    backgroundPath_ = folder + "/backgrounds/settings_background.png";
    maskPath_ = folder + "/backgrounds/settings_background-crop.png";
    exitPath_ = folder + "/buttons/exit_btn_off.png";
    exitHoverPath_ = folder + "/buttons/exit_btn_hover.png";
    backPath_ = folder + "/buttons/back_button_img.png";
    toggleOnPath_ = folder + "/buttons/checkbox_selected.png";
    toggleOffPath_ = folder + "/buttons/checkbox_not_selected.png";
    logoPath_ = folder + "/sv25_uilogo.png";
    emptyRowPath_ = folder + "/buttons/checkbox_empty.png";
    tabChosenPath_ = folder + "/buttons/system_config_header_selected.png";
    tabNotChosenPath_ = folder + "/buttons/system_config_header_not_selected.png";
}

// Chinese and Japanese get their own face; every other language gets the default face.
void SettingsFrame::BuildFonts()
{
    // The install's faces are registered with the font configuration at the program's start.
    const wxString language = Language::GetLanguage();
    if (language == "chinese")
        baseFace_ = PictureFolder::FontFamily("NotoSansCJKsc");
    else if (language == "japanese")
        baseFace_ = PictureFolder::FontFamily("NotoSansCJKjp");
    else
        baseFace_ = PictureFolder::FontFamily("NotoSans");
}

wxFont SettingsFrame::BaseFont(int points) const
{
    return wxFont(wxFontInfo(points).Family(wxFONTFAMILY_SWISS).FaceName(baseFace_));
}

namespace {

// Every label made here is 365 pixels wide, with its height left to the default (-1). Font and
// colour are set after the label is created.
wxStaticTextTransparent* Label(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& at, long style,
                               const wxFont& font, const wxColour& colour)
{
    auto* label = new wxStaticTextTransparent(parent, id, text, at, wxSize(365, -1), style, "staticText");
    label->SetFont(font);
    label->SetForegroundColour(colour);
    return label;
}

// Where the item rows start and where their labels and switches stand.
constexpr int kFirstRowTop = 176;
// The wrap width of an item description is kRowSwitchLeft - kRowLabelLeft - 12 = 924 - 500 - 12 =
// 412 pixels.
constexpr int kRowLabelLeft = 500;
constexpr int kRowSwitchLeft = 924;

// The text broken at blanks into lines no wider than the width in the label's font; a word
// wider than that stays whole on its own line.
wxString WrapWords(const wxWindow* label, const wxString& text, int width)
{
    // For example, with width 100, where "aa bb" measures 90 and "aa bb cc" measures 130: after
    // "aa" and "bb" the line is "aa bb", "cc" then starts a new line, and the result is "aa
    // bb\ncc".
    wxString wrapped;
    wxString line;
    // With '\0' as the escape character, no character acts as an escape. Two blanks in a row give
    // an empty word, which is kept.
    for (const wxString& word : wxSplit(text, ' ', '\0')) {
        const wxString longer = line.empty() ? word : line + " " + word;
        // Testing !line.empty() keeps an over-wide first word on the current line, so the text
        // never starts with an empty line.
        if (!line.empty() && label->GetTextExtent(longer).x > width) {
            wrapped += line + "\n";
            line = word;
        } else {
            line = longer;
        }
    }
    return wrapped + line;
}

// Returns an invalid bitmap when the file is missing or fails to load. ShowToggle checks IsOk
// before using it; other callers pass it on as it is.
wxBitmap Picture(const wxString& path)
{
    wxBitmap bitmap;
    if (wxFileExists(path))
        bitmap.LoadFile(path, wxBITMAP_TYPE_PNG);
    return bitmap;
}

}  // namespace

// The logo appears only if it loads. The title is centred across the 1024-pixel width and within
// the top 75 pixels: a 200x30 title moves to (412, 22).
void SettingsFrame::BuildTitle()
{
    wxImage logo;
    if (wxFileExists(logoPath_) && logo.LoadFile(logoPath_))
        new wxStaticBitmapTransparent(panel_, -1, wxBitmap(logo), wxPoint(644, 26), wxDefaultSize, 0, "staticBitmap");
    Label(panel_, -1, Language::Translate("Version") + ": " + Benchmark::GetValue(Product::Version), wxPoint(644, 55),
          0, BaseFont(7), wxColour(156, 162, 169));
    auto* title = Label(panel_, -1, Language::Translate("Settings"), wxPoint(0, 0), 0x2900, BaseFont(18),
                        wxColour(115, 124, 179));
    const wxSize size = title->GetSize();
    title->Move((1024 - size.x) / 2, (75 - size.y) / 2);
}

// The Back picture is resized to its label's size, so the label, which shares the id ID_BACK,
// covers the whole control.
void SettingsFrame::BuildHeader()
{
    auto* back = new wxStaticBitmapTransparent(panel_, ID_BACK, Picture(backPath_), wxPoint(30, 100), wxDefaultSize, 0,
                                               "staticBitmap");
    // A release over the word reaches the Back button's parent as the button's own click would.
    auto* label = Label(back, ID_BACK, "< " + Language::Translate("Back"), wxPoint(0, 0), 0, BaseFont(18),
                        wxColour(97, 185, 249));
    back->SetSize(label->GetSize());
    auto* exit = new wxStaticBitmapTransparent(panel_, ID_EXIT, Picture(exitPath_), wxPoint(979, 0), wxDefaultSize, 0,
                                               "staticBitmap");
    exit->SetHoverBitmap(Picture(exitHoverPath_));
}

// False only for a battery run in which the user has not enabled iterations. Both values are read
// from the global settings (project 0).
bool SettingsFrame::HasIterationsRow() const
{
    return !(Settings::GetBool(Setting::BatteryRun, 0) && !Settings::GetBool(Setting::BatteryUserEnabledIterations, 0));
}

void SettingsFrame::BuildRunLabels()
{
    // Without the iterations row, the other three rows move up one 50-pixel pitch: Conditioning
    // Run goes from 230 to 180.
    rowShift_ = HasIterationsRow() ? 0 : -50;
    const wxColour grey(122, 131, 142);
    if (rowShift_ == 0)
        Label(panel_, -1, Language::Translate("Iterations"), wxPoint(49, 180), 0x2900, BaseFont(14), grey);
    Label(panel_, -1, Language::Translate("Conditioning Run"), wxPoint(49, 230 + rowShift_), 0x2900, BaseFont(14), grey);
    Label(panel_, -1, Language::Translate("Process Idle Tasks"), wxPoint(49, 280 + rowShift_), 0x2900, BaseFont(14),
          grey);
    Label(panel_, -1, Language::Translate("Project Name"), wxPoint(49, 330 + rowShift_), 0x2900, BaseFont(14), grey);
}

void SettingsFrame::BuildRunControls()
{
    const wxColour blue(97, 185, 249);
    // Without the iterations row, no field or slider is made. Every handler that uses them first
    // tests iterationsField_ for null.
    if (HasIterationsRow()) {
        iterationsField_ = new wxTextCtrl(panel_, ID_ITERATIONS, "1", wxPoint(407, 180), wxSize(35, 27),
                                          wxBORDER_SIMPLE, wxDefaultValidator, "text");
        // At most three characters can be typed; OnIterationsText checks the range separately.
        iterationsField_->SetMaxLength(3);
        iterationsField_->SetFont(BaseFont(14));
        iterationsField_->SetForegroundColour(blue);
        // No wxBORDER_NONE here: on GTK it strips the slider's track and knob of their drawing,
        // which leaves a faint square on the card; a GTK slider has no border to remove anyway.
        iterationsSlider_ = new wxSlider(panel_, ID_SLIDER, 1, MinIterations, MaxIterations, wxPoint(300, 180),
                                         wxSize(100, 26), wxSL_HORIZONTAL, wxDefaultValidator, "slider");
        iterationsSlider_->SetBackgroundColour(*wxWHITE);
    }
    // Both switches start with the "on" picture. ShowToggle then shows the current values of
    // conditioning_ and idleTasks_.
    const wxBitmap on = Picture(toggleOnPath_);
    conditioningToggle_ = new wxBitmapButton(panel_, ID_CONDITIONING, on, wxPoint(386, 230 + rowShift_), wxSize(56, 30),
                                             wxBORDER_NONE, wxDefaultValidator, "button");
    conditioningToggle_->SetBackgroundColour(*wxWHITE);
    idleTaskToggle_ = new wxBitmapButton(panel_, ID_IDLE_TASKS, on, wxPoint(386, 280 + rowShift_), wxSize(56, 30),
                                         wxBORDER_NONE, wxDefaultValidator, "button");
    idleTaskToggle_->SetBackgroundColour(*wxWHITE);
    ShowToggle(conditioningToggle_, conditioning_);
    ShowToggle(idleTaskToggle_, idleTasks_);
    projectField_ = new wxTextCtrl(panel_, -1, wxString(), wxPoint(242, 330 + rowShift_), wxSize(200, 27),
                                   wxBORDER_SIMPLE | 0x0008, wxDefaultValidator, "text");
    projectField_->SetMaxLength(GetProjectNameMaxLength());
    projectField_->SetFont(BaseFont(14));
    projectField_->SetForegroundColour(blue);
}

// Halves the room that BENCHMARK_DIR leaves of 220 characters. A 100-character folder gives
// (220-100)/2 = 60. An unset variable gives 110. A folder longer than 220 gives 0.
unsigned long SettingsFrame::GetProjectNameMaxLength()
{
    wxString folder;
    wxGetEnv("BENCHMARK_DIR", &folder);
    if (folder.length() > 220)
        return 0;
    return (220 - folder.length()) / 2;
}

// Gives the first free name from project001 to project999; with existing {project001, project002}
// the result is project003. Index(name, true) compares case-sensitively. The function returns
// project999 even when that name is already taken.
wxString SettingsFrame::ProposeProjectName(const wxArrayString& existing)
{
    for (int i = 1; i <= 999; ++i) {
        const wxString name = wxString::Format("project%03d", i);
        if (existing.Index(name, true) == wxNOT_FOUND)
            return name;
    }
    return "project999";
}

// When the picture file is missing, the button keeps the picture it already shows.
void SettingsFrame::ShowToggle(wxBitmapButton* toggle, bool on)
{
    const wxBitmap picture = Picture(on ? toggleOnPath_ : toggleOffPath_);
    if (picture.IsOk())
        toggle->SetBitmapLabel(picture);
}

// Reads the three options from projectId, while every handler below writes to project 0. The
// project name is always a fresh proposal, not a stored one.
void SettingsFrame::LoadSettings(int projectId)
{
    conditioning_ = Settings::GetBool(Setting::ConditioningRun, projectId);
    if (iterationsField_ != nullptr) {
        const int count = Settings::GetInt(Setting::IterationCount, projectId);
        // Shown as stored; the setting is not written back.
        iterationsField_->ChangeValue(wxString::Format("%i", count));
        iterationsSlider_->SetValue(count);
    }
    idleTasks_ = Settings::GetBool(Setting::ProcessIdleTask, projectId);
    ShowToggle(conditioningToggle_, conditioning_);
    ShowToggle(idleTaskToggle_, idleTasks_);
    projectField_->SetValue(ProposeProjectName(Project::GetNames()));
    // When the system is in dark mode, the EnableDarkMode item is switched on; nothing here ever
    // switches it off.
    if (IsWindowsDarkMode())
        Sysconfig::SetStatus(Sysconfig::GetIdByName("EnableDarkMode"), true);
}

wxString SettingsFrame::GetProjectName() const
{
    return projectField_->GetValue();
}

// SetValue (the slider handler uses it) raises this event, but ChangeValue does not. That is why
// the refusal below resets the field without coming back here.
void SettingsFrame::OnIterationsText(wxCommandEvent&)
{
    if (iterationsField_ == nullptr)
        return;
    const wxString text = iterationsField_->GetValue();
    // An empty field is the operator's way to type a new number: nothing to refuse yet.
    if (text.Strip(wxString::both).empty())
        return;
    // errno is cleared first, so ERANGE can only come from this strtol call. end == data catches
    // text with no leading digits, such as "abc". Text after the digits is not checked: "5x" reads
    // as 5. "-3" reads as -3, which falls below MinIterations and is refused.
    errno = 0;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    char* end = nullptr;
    const long n = std::strtol(utf8.data(), &end, 10);
    if (end == utf8.data() || errno == ERANGE || n < MinIterations || n > MaxIterations) {
        // A count outside the slider's range would be stored and run as typed: refused instead.
        wxMessageDialog(this,
                        wxString::Format(Language::Translate("The number of iterations must be between %d and %d."),
                                         MinIterations, MaxIterations),
                        Benchmark::GetValue(Product::BenchmarkName), wxOK | wxICON_WARNING)
            .ShowModal();
        // The field shows the stored count again, which the next run uses; no event.
        iterationsField_->ChangeValue(wxString::Format("%i", Settings::GetInt(Setting::IterationCount, 0)));
        iterationsField_->SetInsertionPointEnd();
        return;
    }
    // A programmatic SetValue on the slider raises no slider event, so OnIterationsSlider does not
    // run again.
    iterationsSlider_->SetValue(static_cast<int>(n));
    Settings::SetInt(Setting::IterationCount, static_cast<int32_t>(n), 0);
}

void SettingsFrame::OnIterationsSlider(wxCommandEvent&)
{
    if (iterationsField_ == nullptr)
        return;
    // SetValue raises EVT_TEXT, so OnIterationsText also runs and writes the same count a second
    // time.
    iterationsField_->SetValue(wxString::Format("%i", iterationsSlider_->GetValue()));
    Settings::SetInt(Setting::IterationCount, iterationsSlider_->GetValue(), 0);
}

void SettingsFrame::OnConditioningRun(wxCommandEvent&)
{
    // Each click flips the value, updates the picture, and writes the new value to the global
    // settings at once.
    conditioning_ = !conditioning_;
    ShowToggle(conditioningToggle_, conditioning_);
    Settings::SetBool(Setting::ConditioningRun, conditioning_, 0);
}

void SettingsFrame::OnProcessIdleTasks(wxCommandEvent&)
{
    idleTasks_ = !idleTasks_;
    ShowToggle(idleTaskToggle_, idleTasks_);
    Settings::SetBool(Setting::ProcessIdleTask, idleTasks_, 0);
}

namespace {

// The tab pictures are stretched to the tab, whose width follows its translated label.
wxBitmap TabPicture(const wxString& path, const wxSize& size)
{
    // Rescale changes the image in place and returns it. A missing or unreadable file gives an
    // invalid bitmap.
    wxImage image;
    if (!wxFileExists(path) || !image.LoadFile(path, wxBITMAP_TYPE_PNG))
        return wxBitmap();
    return wxBitmap(image.Rescale(size.x, size.y));
}

const wxColour kLevelGrey(108, 122, 137);
const wxColour kLevelBlue(97, 185, 249);

}  // namespace

void SettingsFrame::BuildLevelTabs()
{
    // levels[level] depends on Required, Recommended and Optional having the values 0, 1 and 2, in
    // that order, matching this array.
    const struct {
        int id;
        const char* name;
    } levels[] = {{ID_REQUIRED_TAB, "Required"}, {ID_RECOMMENDED_TAB, "Recommended"}, {ID_OPTIONAL_TAB, "Optional"}};
    const wxString language = Language::GetLanguage();
    // These languages get a 13-point label instead of 16, so the longer translated words take less
    // width.
    const bool longWords = language == "french" || language == "german" || language == "spanish" ||
                           language == "portuguese" || language == "russian" || language == "polish";
    // The Required tab is marked before the loop because the label colour and the Select call read
    // chosen.
    tabs_[Required].chosen = true;
    for (int level = Required; level <= Optional; ++level) {
        LevelTab& tab = tabs_[level];
        tab.tab = new wxStaticBitmapTransparent(panel_, levels[level].id, wxBitmap(), wxDefaultPosition, wxDefaultSize,
                                                0, "staticBitmap");
        // A release over the word reaches the tab beneath it, whose click it then is.
        tab.label = new wxStaticTextTransparent(tab.tab, levels[level].id, Language::Translate(levels[level].name),
                                                wxDefaultPosition, wxDefaultSize, 0, "staticText");
        tab.label->SetFont(BaseFont(longWords ? 13 : 16));
        tab.label->SetBackgroundColour(*wxWHITE);
        tab.label->SetForegroundColour(tab.chosen ? kLevelBlue : kLevelGrey);

        // Each tab is as wide as its label and 38 pixels high. Both pictures are stretched to that
        // size.
        const int w = tab.label->GetSize().x;
        const wxSize size(w, 38);
        const wxBitmap chosen = TabPicture(tabChosenPath_, size);
        tab.tab->SetBitmap(TabPicture(tabNotChosenPath_, size));
        tab.tab->SetPressedBitmap(chosen);
        tab.tab->SetHoverBitmap(chosen);
        tab.tab->SetSize(size);
        // Required starts at 500, Recommended is centred on 737, and Optional ends at 974. For w =
        // 120 the x values are 500, 677 and 854.
        const int x = level == Required ? 500 : level == Recommended ? 737 - w / 2 : 974 - w;
        tab.tab->Move(x, 123);
        if (tab.chosen)
            tab.tab->Select();
        // The tab control shows its normal picture when the mouse leaves it, chosen or not; the
        // chosen tab takes its chosen look back once the control has handled the leave.
        tab.tab->Bind(wxEVT_LEAVE_WINDOW, [this, level](wxMouseEvent& event) {
            // Skip lets the control handle the leave event itself. CallAfter puts the chosen
            // picture back only after that handling has shown the normal one.
            event.Skip();
            CallAfter([this, level] {
                if (tabs_[level].chosen)
                    tabs_[level].tab->Select();
            });
        });
    }
}

void SettingsFrame::BuildItemRows()
{
    const wxBitmap empty = Picture(emptyRowPath_);
    // Rows stand 1.65 label heights apart from y = 176, and each switch sits 5 pixels above its
    // label. For h = 16, row 2 stands at int(1.65*32 + 176) = 228 and its switch at 223.
    for (int i = 0; i < ItemRows; ++i) {
        auto* label = new wxStaticTextTransparent(panel_, -1, " ", wxDefaultPosition, wxDefaultSize, 0, "staticText");
        label->SetFont(BaseFont(11));
        label->SetBackgroundColour(*wxWHITE);
        label->SetForegroundColour(kLevelGrey);
        const int h = label->GetSize().y;
        const double y = 1.65 * (h * i) + kFirstRowTop;
        label->Move(kRowLabelLeft, static_cast<int>(y));
        auto* button = new wxBitmapButton(panel_, ID_FIRST_ITEM_ROW + i, empty,
                                          wxPoint(kRowSwitchLeft, static_cast<int>(y - 5)),
                                          wxSize(50, 27), wxBORDER_NONE, wxDefaultValidator, "button");
        button->SetBackgroundColour(*wxWHITE);
        rowLabels_[i] = label;
        rowButtons_[i] = button;
    }
}

// A null list leaves all three tabs empty. An item whose priority is not one of the three names is
// dropped.
void SettingsFrame::LoadSystemConfigItems()
{
    for (LevelTab& tab : tabs_)
        tab.items.clear();
    // The lists point into the new list only; the previous one goes once they are refilled.
    std::unique_ptr<SystemConfigItemList> list = SystemConfigApp().LoadItems(-1);
    for (int i = 0; list && i < list->GetCount(); ++i) {
        SystemConfigItem* item = list->GetItem(i);
        const wxString priority = item->GetPriority();
        if (priority == "Required") {
            tabs_[Required].items.push_back(item);
        } else if (priority == "Recommended") {
            tabs_[Recommended].items.push_back(item);
        } else if (priority == "Optional") {
            // Only a Windows with a dark mode lists the item that switches it on.
            if (item->GetName() != "EnableDarkMode" || IsWindows10V1903OrLater())
                tabs_[Optional].items.push_back(item);
        }
    }
    // items_ takes the new list only after the tabs point into it. Replacing items_ frees the old
    // list, which no tab references anymore.
    items_ = std::move(list);
    for (const LevelTab& tab : tabs_) {
        // Items past ItemRows are kept in the list but have no row, so they are never shown.
        if (tab.items.size() > static_cast<size_t>(ItemRows)) {
            wxLogWarning("SettingsFrame::LoadSystemConfigItems: %s lists %d items; only the first %d are shown",
                         tab.label->GetLabel(), static_cast<int>(tab.items.size()), ItemRows);
        }
    }
}

void SettingsFrame::UpdateSystemConfigView()
{
    // Takes a copy of the chosen tab's item pointers; if more than one tab were marked chosen, the
    // last one would win.
    std::vector<SystemConfigItem*> shown;
    for (const LevelTab& tab : tabs_) {
        if (tab.chosen)
            shown = tab.items;
    }
    const wxBitmap empty = Picture(emptyRowPath_);
    const wxBitmap on = Picture(toggleOnPath_);
    const wxBitmap off = Picture(toggleOffPath_);
    // A row without an item is hidden as well as blank: the last rows lie below the card of
    // the background, where a blank button would still show as a white patch.
    for (int i = 0; i < ItemRows; ++i) {
        rowLabels_[i]->SetLabel(" ");
        rowButtons_[i]->SetBitmapLabel(empty);
        rowButtons_[i]->Hide();
    }
    // A description longer than the room left of the switches takes further lines, and the rows
    // below move down by them: in German most are.
    const int lineHeight = rowLabels_[0]->GetSize().y;
    int extra = 0;
    for (size_t k = 0; k < shown.size() && k < static_cast<size_t>(ItemRows); ++k) {
        wxStaticTextTransparent* label = rowLabels_[k];
        label->SetLabel(WrapWords(label, Language::Translate(shown[k]->GetDescription()),
                                  kRowSwitchLeft - kRowLabelLeft - 12));
        // extra adds the height of every extra wrapped line above this row. With lineHeight 16, if
        // row 0 wraps to 32 pixels, its switch stands at 176 + 8 - 5 = 179. Row 1 then lands at
        // int(26.4 + 176) + 16 = 218.
        const int y = static_cast<int>(1.65 * (lineHeight * static_cast<int>(k)) + kFirstRowTop) + extra;
        const int height = label->GetSize().y;
        label->Move(kRowLabelLeft, y);
        // The switch stands beside the middle of its label.
        rowButtons_[k]->Move(kRowSwitchLeft, y + (height - lineHeight) / 2 - 5);
        rowButtons_[k]->SetBitmapLabel(shown[k]->IsEnabled() ? on : off);
        rowButtons_[k]->Show();
        extra += height - lineHeight;
    }
    // Refresh(true) erases the background, and Update repaints at once, so the labels moved above
    // do not leave old text behind.
    Refresh(true);
    Update();
}

// Marks only the given level as chosen and recolours every tab label. The items are then loaded
// again, so the view shows the state as loaded rather than the state held earlier.
void SettingsFrame::ChooseLevel(Level level)
{
    for (int other = Required; other <= Optional; ++other) {
        LevelTab& tab = tabs_[other];
        tab.chosen = other == level;
        tab.label->SetForegroundColour(tab.chosen ? kLevelBlue : kLevelGrey);
        tab.label->Refresh();
        if (tab.chosen)
            tab.tab->Select();
        else
            tab.tab->Deselect();
    }
    LoadSystemConfigItems();
    UpdateSystemConfigView();
}

void SettingsFrame::OnRequiredTab(wxCommandEvent&)
{
    ChooseLevel(Required);
}

void SettingsFrame::OnRecommendedTab(wxCommandEvent&)
{
    ChooseLevel(Recommended);
}

void SettingsFrame::OnOptionalTab(wxCommandEvent&)
{
    ChooseLevel(Optional);
}

void SettingsFrame::OnSystemConfigItem(wxCommandEvent& event)
{
    // The row number is the button id minus ID_FIRST_ITEM_ROW, and it applies only to the chosen
    // tab. A row past that tab's items does nothing, since such rows are also hidden.
    const size_t row = static_cast<size_t>(event.GetId() - ID_FIRST_ITEM_ROW);
    for (int level = Required; level <= Optional; ++level) {
        const LevelTab& tab = tabs_[level];
        if (!tab.chosen || row >= tab.items.size())
            continue;
        // Required items are applied to every run: their rows show the state and switch nothing.
        if (level != Required) {
            SystemConfigItem* item = tab.items[row];
            // The item is changed before LoadSystemConfigItems runs, because that reload replaces
            // items_ and frees the list this pointer belongs to.
            item->SetStatus(!item->IsEnabled());
        }
        // The view is rebuilt from a fresh load, even for a Required row, where nothing was
        // switched.
        LoadSystemConfigItems();
        UpdateSystemConfigView();
        return;
    }
}

void SettingsFrame::OnIgnore(wxCommandEvent&)
{
}

// All four mouse handlers pass their event to drag_, which was measured against the client size in
// the constructor.
void SettingsFrame::OnLeftDown(wxMouseEvent& event)
{
    drag_.Down(*this, event.GetPosition());
}

void SettingsFrame::OnMouseMove(wxMouseEvent& event)
{
    drag_.Move(*this, event.GetPosition());
}

void SettingsFrame::OnLeftUp(wxMouseEvent&)
{
    drag_.Up(*this);
}

void SettingsFrame::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    drag_.Lost(*this);
}
