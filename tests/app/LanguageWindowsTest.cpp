// The windows in each shipped language beyond English and German (which the windows' own tests
// show): the translated words where the windows have fixed room for them, and a screenshot of
// every window and settings tab for a person to look at.

#include "DatabaseFixture.h"
#include "WindowShot.h"

#include "app/AboutDialog.h"
#include "app/DisplayWizardFrame.h"
#include "app/HUD.h"
#include "app/SettingsFrame.h"
#include "app/StandAloneFrame.h"
#include "app/SubmitForm.h"
#include "app/wxImagePanel.h"
#include "app/wxStaticBitmapTransparent.h"
#include "app/wxStaticTextClipped.h"
#include "app/wxStaticTextTransparent.h"
#include "database/Language.h"
#include "support/EventLoop.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>

#include <functional>
#include <string>

namespace {

// The locale each language is started in, paired with the name Language::GetLanguage must then
// report; InEachLanguage walks this table in order, and a failed ASSERT returns from the walk, so
// the languages after it are skipped.
const struct {
    const char* locale;
    const char* language;
} kLanguages[] = {
    {"fr_FR.UTF-8", "french"},  {"es_ES.UTF-8", "spanish"}, {"pt_BR.UTF-8", "portuguese"},
    {"ru_RU.UTF-8", "russian"}, {"pl_PL.UTF-8", "polish"},  {"zh_CN.UTF-8", "chinese"},
    {"ja_JP.UTF-8", "japanese"},
};

// A fixture on the seeded database whose helpers are static, which lets the tests' capture-less
// lambdas call Close.
class LanguageWindows : public dbtest::SeededDatabase {
protected:
    // Runs show once in each language, started anew in its locale as the program starts up.
    static void InEachLanguage(const std::function<void(const std::string& language)>& show)
    {
        for (const auto& l : kLanguages) {
            SCOPED_TRACE(l.language);
            // LC_ALL is set before Initialize, so the language is chosen from this locale just as
            // at start-up.
            testsupport::ScopedEnv locale("LC_ALL", l.locale);
            ASSERT_EQ(0, Language::Initialize());
            // A locale that yields some other language stops here, before any window is built or
            // screenshotted under the wrong name.
            ASSERT_EQ(l.language, Language::GetLanguage());
            show(l.language);
        }
    }

    template <typename Window>
    static void Close(Window* window)
    {
        // wxWidgets deletes a top-level window only after Destroy's pending work is processed;
        // Drain follows, so the window is gone before the next language builds its own.
        window->Destroy();
        testsupport::Drain();
    }
};

TEST_F(LanguageWindows, MainWindowButtonsHoldTheirWords)
{
    REQUIRE_SCREEN();
    InEachLanguage([](const std::string& language) {
        auto* frame = new StandAloneFrame(nullptr, -1);
        // Each pair is a button's window id and its English label; the shown label must differ
        // from that English and fit in the picture's width less 20, e.g. 200 pixels for a
        // 220-pixel button.
        for (const auto& button : {std::make_pair(StandAloneFrame::ID_RUN, "Run Benchmark"),
                                   std::make_pair(StandAloneFrame::ID_SUBMIT, "Submit Results"),
                                   std::make_pair(StandAloneFrame::ID_VIEW_PDF, "View PDF")}) {
            wxWindow* picture = frame->GetBackgroundPanel()->FindWindow(button.first);
            ASSERT_NE(nullptr, picture);
            // The picture must hold exactly one child, so front() below is the label and not some
            // other control.
            ASSERT_EQ(1u, picture->GetChildren().size());
            auto* label = dynamic_cast<wxStaticTextTransparent*>(picture->GetChildren().front());
            ASSERT_NE(nullptr, label);
            EXPECT_NE(button.second, label->GetLabel());
            // The words stay clear of the button picture's rounded ends.
            EXPECT_LE(label->GetTextExtent(label->GetLabel()).x, picture->GetSize().x - 20) << label->GetLabel();
        }
        // No caption of the window stays English.
        for (const wxWindow* child : frame->GetBackgroundPanel()->GetChildren())
            for (const char* english : {"DC Performance", "Sorvane 25 Index", "Battery Level", "Overall Rating"})
                EXPECT_NE(english, child->GetLabel());
        apptest::Shoot(frame, "main-window-" + language);
        // The tray icon is removed before the frame is closed, as the main window tests also do in
        // TearDown.
        frame->DestroyTaskbarIcon();
        Close(frame);
    });
}

TEST_F(LanguageWindows, SettingsTabsHoldTheirWords)
{
    REQUIRE_SCREEN();
    const struct {
        SettingsFrame::Level level;
        int id;
        const char* name;
    } tabs[] = {{SettingsFrame::Required, SettingsFrame::ID_REQUIRED_TAB, "required"},
                {SettingsFrame::Recommended, SettingsFrame::ID_RECOMMENDED_TAB, "recommended"},
                {SettingsFrame::Optional, SettingsFrame::ID_OPTIONAL_TAB, "optional"}};
    InEachLanguage([&tabs](const std::string& language) {
        auto* frame = new SettingsFrame(nullptr, -1);
        // Settings are loaded before any tab is measured or clicked, so the rows checked below
        // have their descriptions.
        frame->LoadSettings(0);
        for (const auto& tab : tabs) {
            // Unlike the main window's buttons, a tab's label gets the whole width of its tab
            // picture, with no margin.
            const wxRect picture = frame->GetLevelTab(tab.level)->GetRect();
            wxStaticTextTransparent* label = frame->GetLevelLabel(tab.level);
            EXPECT_LE(label->GetTextExtent(label->GetLabel()).x, picture.width) << label->GetLabel();
            // A button event carrying the tab's id switches the frame to that tab through its own
            // handler, with no mouse.
            wxCommandEvent click(wxEVT_BUTTON, tab.id);
            // After the switch, rows are checked up to ItemRows or up to the first row whose
            // switch is hidden; a tab with fewer items checks fewer rows.
            frame->GetEventHandler()->ProcessEvent(click);
            // Each item's description ends before its switch.
            for (int row = 0; row < SettingsFrame::ItemRows && frame->GetRowButton(row)->IsShown(); ++row)
                EXPECT_LT(frame->GetRowLabel(row)->GetRect().GetRight(), frame->GetRowButton(row)->GetRect().x)
                    << frame->GetRowLabel(row)->GetLabel();
            // For example, "settings-required-french" for the first tab in French.
            apptest::Shoot(frame, std::string("settings-") + tab.name + "-" + language);
        }
        Close(frame);
    });
}

// Every line of the label is no wider than the width in its font.
void ExpectLinesWithin(const wxWindow* label, int width)
{
    // Each line of a multi-line label is measured on its own, against the same width.
    for (const wxString& line : wxStringTokenize(label->GetLabel(), "\n"))
        EXPECT_LE(label->GetTextExtent(line).x, width) << line;
}

TEST_F(LanguageWindows, AboutBoxSubmissionFormAndDisplayWizardSpeakTheLanguage)
{
    REQUIRE_SCREEN();
    // The three backlight files give the display wizard a simulated backlight at 600 of 1000
    // before any window is built.
    testsupport::WriteHostFile("sys/class/backlight/intel_backlight/max_brightness", "1000\n");
    testsupport::WriteHostFile("sys/class/backlight/intel_backlight/brightness", "600\n");
    testsupport::WriteHostFile("sys/class/backlight/intel_backlight/actual_brightness", "600\n");
    InEachLanguage([](const std::string& language) {
        const bool cjk = language == "chinese" || language == "japanese";

        auto* about = new AboutDialog(nullptr, -1, "Sorvane 25", wxDefaultPosition, wxSize(682, 565),
                                      wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU);
        wxString copyright;
        for (wxWindow* child : about->GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                copyright = text->GetLabel();
        // A Chinese or Japanese sentence ends with its own full stop, not a Latin one.
        EXPECT_EQ(cjk ? wxString::FromUTF8("。") : wxString("."), copyright.Right(1)) << copyright;
        EXPECT_EQ(wxNOT_FOUND, copyright.Find("All rights reserved")) << copyright;
        apptest::Shoot(about, "about-box-" + language);
        Close(about);

        // The host name passed in must still appear inside the translated notice, and each of the
        // notice's lines must fit within NoticeWidth.
        auto* form = new SubmitForm(nullptr, "results.example.org");
        EXPECT_NE("Submit", form->GetTitle());
        EXPECT_NE("Submit", form->FindWindow(wxID_OK)->GetLabel());
        EXPECT_NE(wxNOT_FOUND, form->GetNotice()->GetLabel().Find("results.example.org"));
        ExpectLinesWithin(form->GetNotice(), SubmitForm::NoticeWidth);
        apptest::Shoot(form, "submit-form-" + language);
        Close(form);

        // The wizard's title and its OK button must both be translated; a width under 600 shows
        // that its text wrapped instead of widening the window.
        auto* wizard = new DisplayWizardFrame(nullptr);
        EXPECT_NE("Sorvane 25 Brightness Profiler", wizard->GetTitle());
        EXPECT_NE("Keep this level", wizard->FindWindow(wxID_OK)->GetLabel());
        // The explanation wraps, also where the language puts no blanks between its words.
        EXPECT_LT(wizard->GetSize().x, 600);
        apptest::Shoot(wizard, "display-wizard-" + language);
        Close(wizard);
    });
}

TEST_F(LanguageWindows, StatusOverlayShowsItsCaptions)
{
    REQUIRE_SCREEN();
    InEachLanguage([](const std::string& language) {
        // The overlay is filled with a sample project, scenario, status, iteration and battery
        // level; the scenario must come back translated, not as the English name passed in.
        auto* hud = new HUD(nullptr);
        hud->SetProject("project001");
        hud->SetScenario("Responsiveness");
        hud->SetStatus(Language::Translate("Collecting system information") + "...");
        hud->SetIteration(2, 3, false, false);
        hud->SetBatteryLevel(0.6, false);
        EXPECT_NE("Responsiveness", hud->GetScenarioValue()->GetLabel());
        hud->Show(true);
        // The screenshot waits until the overlay has finished sliding in, within the 5000 given to
        // RunUntil, so the picture shows it at rest.
        EXPECT_TRUE(testsupport::RunUntil([hud] { return !hud->IsSliding(); }, 5000));
        apptest::Shoot(hud, "status-overlay-" + language);
        Close(hud);
    });
}

}  // namespace
