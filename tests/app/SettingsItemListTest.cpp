/*
 * Checks the settings window's list of system configuration items against a seeded template: which
 * items each level tab lists, where rows and tabs sit, what each row's toggle picture shows and
 * how a click stores an item's state. Before each test builds a SettingsFrame, the fixture adds
 * two items to the template, writes a Windows 10 release into the registry store and initialises
 * the language. Stored states are read back through SystemConfigApp rather than the window. The
 * layout checks are repeated with German texts, and the tests take window shots along the way.
 */
#include "DatabaseFixture.h"
#include "WindowShot.h"

#include "app/PictureFolder.h"
#include "app/SettingsFrame.h"
#include "app/wxStaticBitmapTransparent.h"
#include "app/wxStaticTextTransparent.h"
#include "database/Language.h"
#include "platform/RegistryStore.h"
#include "platform/WindowsIdentity.h"
#include "support/EventLoop.h"
#include "support/TestSupport.h"
#include "sysconfig/SystemConfigApp.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Level = SettingsFrame::Level;

// The template: the seed's four Required items, FirewallRules and one more Recommended item,
// the Optional items (EnableDarkMode among them) and an item that no tab lists.
class SettingsItemList : public dbtest::SeededDatabase {
protected:
    void SetUp() override
    {
        dbtest::SeededDatabase::SetUp();
        // Row 20 adds a second Recommended item; row 21 has priority Disabled, which no tab lists.
        dbtest::Sql("INSERT INTO sysconfig (id, project_id, name, description, priority, status, os, precond, "
                    "precond_desc, restore) VALUES "
                    "(20, NULL, 'KeepWirelessOn', 'Keep the wireless adapter on', 'Recommended', 1, '', '', '', 1), "
                    "(21, NULL, 'Shelved', 'Never listed', 'Disabled', 1, '', '', '', 1)");
        // Release 1903 is one of the releases that list the dark mode item, as the dark mode test
        // shows.
        EmulateWindows("1903");
        // Initialised after the registry values are written; the German tests set LC_ALL and call
        // Initialize again.
        Language::Initialize();
    }
    void TearDown() override
    {
        // Tests that destroy their own frame leave it null, so only a live frame is destroyed
        // here, before the events are drained and the database goes.
        if (frame != nullptr)
            frame->Destroy();
        testsupport::Drain();
        dbtest::SeededDatabase::TearDown();
    }

    // Writes major version 10, minor 0 and the given release id; a failed ASSERT returns from this
    // helper only, and gtest still records the failure.
    static void EmulateWindows(const std::string& releaseId)
    {
        const platform::RegistryStore store;
        const char* key = platform::WindowsIdentity::kCurrentVersionKey;
        using Value = platform::RegistryStore::Value;
        ASSERT_TRUE(store.SetValue(key, "CurrentMajorVersionNumber", Value::Dword(10), true));
        ASSERT_TRUE(store.SetValue(key, "CurrentMinorVersionNumber", Value::Dword(0), true));
        ASSERT_TRUE(store.SetValue(key, "ReleaseId", Value::String(releaseId), true));
    }

    // The stored state of a template item, read past the window.
    static bool Stored(const wxString& name)
    {
        // Loaded fresh on each call, so it reflects what the database holds at that moment, not
        // what the row shows.
        const std::unique_ptr<SystemConfigItemList> list = SystemConfigApp().LoadItems(-1);
        for (int i = 0; i < list->GetCount(); ++i) {
            if (list->GetItem(i)->GetName() == name)
                return list->GetItem(i)->IsEnabled();
        }
        // An unknown name fails the test and returns false, so a misspelt name cannot pass as a
        // disabled item.
        ADD_FAILURE() << "no item " << name;
        return false;
    }

    // The button event goes straight to the frame's handler, as if a child button with that id had
    // been clicked.
    void Click(int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        frame->GetEventHandler()->ProcessEvent(click);
    }

    // True when the row's toggle shows the install picture of the file name.
    bool RowShows(int row, const char* file) const
    {
        // Compares pixels: both images must load and match in size, and their RGB bytes, three per
        // pixel, must agree; alpha is left out.
        const wxImage shown = frame->GetRowButton(row)->GetBitmapLabel().ConvertToImage();
        const wxImage picture(PictureFolder::Language() + "/buttons/" + file, wxBITMAP_TYPE_PNG);
        return shown.IsOk() && picture.IsOk() && shown.GetSize() == picture.GetSize() &&
               std::memcmp(shown.GetData(), picture.GetData(), 3u * picture.GetWidth() * picture.GetHeight()) == 0;
    }

    // One label per row, empty rows included, which hold a single space.
    std::vector<wxString> Labels() const
    {
        std::vector<wxString> labels;
        for (int row = 0; row < SettingsFrame::ItemRows; ++row)
            labels.push_back(frame->GetRowLabel(row)->GetLabel());
        return labels;
    }

    // Only the chosen level reports itself chosen, shows its tab Pressed and its word in (97, 185,
    // 249); the others show Normal and (108, 122, 137).
    void ExpectChosen(Level chosen) const
    {
        for (Level level : {SettingsFrame::Required, SettingsFrame::Recommended, SettingsFrame::Optional}) {
            EXPECT_EQ(level == chosen, frame->IsLevelChosen(level)) << level;
            EXPECT_EQ(level == chosen ? wxStaticBitmapTransparent::Pressed : wxStaticBitmapTransparent::Normal,
                      frame->GetLevelTab(level)->GetState())
                << level;
            EXPECT_EQ(level == chosen ? wxColour(97, 185, 249) : wxColour(108, 122, 137),
                      frame->GetLevelLabel(level)->GetForegroundColour())
                << level;
        }
    }

    // Null until a test creates the frame, and again after a test destroys it itself.
    SettingsFrame* frame = nullptr;
};

TEST_F(SettingsItemList, RequiredItemsAtStartAreShownAndSwitchNothing)
{
    frame = new SettingsFrame(nullptr, -1);
    ExpectChosen(SettingsFrame::Required);
    // Rows beyond the four Required items hold a single space and hide their toggle.
    std::vector<wxString> expected(SettingsFrame::ItemRows, " ");
    expected[0] = "Use the benchmark's own power scheme";
    expected[1] = "Keep the battery saver off above 20 percent";
    expected[2] = "Never sleep or hibernate during the run";
    expected[3] = "Never turn the display off during the run";
    EXPECT_EQ(expected, Labels());
    for (int row = 0; row < SettingsFrame::ItemRows; ++row) {
        // The first four rows show the selected picture; the hidden rest carry the empty checkbox
        // picture.
        EXPECT_TRUE(RowShows(row, row < 4 ? "checkbox_selected.png" : "checkbox_empty.png")) << row;
        EXPECT_EQ(row < 4, frame->GetRowButton(row)->IsShown()) << row;
    }

    // Rows and tabs where the window puts them; the row pitch follows the label's height.
    const int h = frame->GetRowLabel(0)->GetSize().y;
    for (int row : {0, 1, 15}) {
        // Pitch is 1.65 label heights from a top of 176, truncated to int: with a label 20 pixels
        // high, row 1 sits at 209 and row 15 at 671, and each toggle sits 5 pixels higher.
        const int y = static_cast<int>(1.65 * (h * row) + 176);
        EXPECT_EQ(wxPoint(500, y), frame->GetRowLabel(row)->GetPosition()) << row;
        EXPECT_EQ(wxRect(924, static_cast<int>(y - 5.0), 50, 27), frame->GetRowButton(row)->GetRect()) << row;
        EXPECT_EQ(SettingsFrame::ID_FIRST_ITEM_ROW + row, frame->GetRowButton(row)->GetId());
    }
    const wxRect required = frame->GetLevelTab(SettingsFrame::Required)->GetRect();
    const wxRect recommended = frame->GetLevelTab(SettingsFrame::Recommended)->GetRect();
    const wxRect optional = frame->GetLevelTab(SettingsFrame::Optional)->GetRect();
    EXPECT_EQ(wxPoint(500, 123), required.GetPosition());
    // The Recommended tab is centred at 737 and the Optional tab ends at 974, the right edge of
    // the row toggles (924 + 50).
    EXPECT_EQ(737, recommended.x + recommended.width / 2);
    EXPECT_EQ(974, optional.GetRight() + 1);
    EXPECT_EQ(38, optional.height);
    EXPECT_EQ(16, frame->GetLevelLabel(SettingsFrame::Optional)->GetFont().GetPointSize());

    // A Required row shows its state and switches nothing; rows without an item do nothing.
    Click(SettingsFrame::ID_FIRST_ITEM_ROW);
    Click(SettingsFrame::ID_FIRST_ITEM_ROW + 4);
    // The end of the row id range is clicked too, so the upper bound is exercised.
    Click(SettingsFrame::ID_LAST_ITEM_ROW);
    EXPECT_TRUE(Stored("PowerScheme"));
    EXPECT_EQ(expected, Labels());

    // The item of no listed priority is on no tab.
    for (Level level : {SettingsFrame::Required, SettingsFrame::Recommended, SettingsFrame::Optional})
        for (SystemConfigItem* item : frame->GetLevelItems(level))
            EXPECT_NE("Shelved", item->GetName());
    apptest::Shoot(frame, "settings-items-required");
}

TEST_F(SettingsItemList, TabClickChoosesALevelAndItsRowsSwitchTheStoredItem)
{
    frame = new SettingsFrame(nullptr, -1);
    apptest::Shoot(frame, "settings-items-before-click");
    // A click on the tab's word is the tab's click.
    wxUIActionSimulator sim;
    wxWindow* word = frame->GetLevelLabel(SettingsFrame::Recommended);
    sim.MouseMove(word->GetScreenPosition() + wxPoint(5, 5));
    testsupport::Drain();
    sim.MouseClick();
    // The click is delivered by the event loop, so the test waits up to 5000 ms for the tab to be
    // chosen.
    ASSERT_TRUE(testsupport::RunUntil([this] { return frame->IsLevelChosen(SettingsFrame::Recommended); }, 5000));
    ExpectChosen(SettingsFrame::Recommended);
    EXPECT_EQ("Block all network traffic during the run", frame->GetRowLabel(0)->GetLabel());
    EXPECT_EQ("Keep the wireless adapter on", frame->GetRowLabel(1)->GetLabel());
    // The template has only two Recommended items, so the third row is blank and its toggle
    // hidden.
    EXPECT_EQ(" ", frame->GetRowLabel(2)->GetLabel());
    EXPECT_FALSE(frame->GetRowButton(2)->IsShown());

    // The chosen tab keeps its look when the mouse leaves it.
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    wxWindow* tab = frame->GetLevelTab(SettingsFrame::Recommended);
    // Sent straight to the tab's handler with the tab as event object, the way a real leave
    // arrives.
    leave.SetEventObject(tab);
    tab->GetEventHandler()->ProcessEvent(leave);
    testsupport::Drain();
    ExpectChosen(SettingsFrame::Recommended);

    // Off, then on again: stored at once, and the row shows what is stored.
    for (bool expected : {false, true}) {
        Click(SettingsFrame::ID_FIRST_ITEM_ROW + 1);
        EXPECT_EQ(expected, Stored("KeepWirelessOn"));
        EXPECT_TRUE(RowShows(1, expected ? "checkbox_selected.png" : "checkbox_not_selected.png")) << expected;
        EXPECT_TRUE(Stored("FirewallRules"));
    }
    // A state stored elsewhere shows from the next click on.
    dbtest::Sql("UPDATE sysconfig SET status = 0 WHERE name = 'FirewallRules' AND project_id IS NULL");
    Click(SettingsFrame::ID_FIRST_ITEM_ROW + 5);
    EXPECT_TRUE(RowShows(0, "checkbox_selected.png"));
    Click(SettingsFrame::ID_RECOMMENDED_TAB);
    EXPECT_TRUE(RowShows(0, "checkbox_not_selected.png"));
    ExpectChosen(SettingsFrame::Recommended);

    Click(SettingsFrame::ID_OPTIONAL_TAB);
    ExpectChosen(SettingsFrame::Optional);
    // The click on Optional's first row must leave DisableNotifications stored as on.
    Click(SettingsFrame::ID_FIRST_ITEM_ROW);
    EXPECT_TRUE(Stored("DisableNotifications"));
    apptest::Shoot(frame, "settings-items-optional");
}

TEST_F(SettingsItemList, DarkModeItemOnlyOnAWindowsThatHasADarkMode)
{
    const struct {
        const char* releaseId;
        bool listed;
    } cases[] = {{"1809", false}, {"1903", true}, {"2009", true}};
    for (const auto& c : cases) {
        EmulateWindows(c.releaseId);
        // Each release needs a frame built after its registry values are written.
        frame = new SettingsFrame(nullptr, -1);
        bool listed = false;
        for (SystemConfigItem* item : frame->GetLevelItems(SettingsFrame::Optional))
            listed = listed || item->GetName() == "EnableDarkMode";
        EXPECT_EQ(c.listed, listed) << c.releaseId;
        EXPECT_EQ(c.listed ? 3u : 2u, frame->GetLevelItems(SettingsFrame::Optional).size()) << c.releaseId;
        // Destroyed and nulled inside the loop, so TearDown finds no frame left over.
        frame->Destroy();
        frame = nullptr;
        testsupport::Drain();
    }
}

TEST_F(SettingsItemList, ALevelWithMoreItemsThanRowsShowsTheFirstSixteenAndSaysSo)
{
    std::string sql = "INSERT INTO sysconfig (id, project_id, name, description, priority, status, os, precond, "
                      "precond_desc, restore) VALUES ";
    // Sixteen extra Recommended items, ids 30 to 45, on top of the two already there give 18.
    for (int i = 0; i < 16; ++i)
        sql += (i ? ", (" : "(") + std::to_string(30 + i) + ", NULL, 'Extra" + std::to_string(i) + "', 'Extra item " +
               std::to_string(i) + "', 'Recommended', 1, '', '', '', 1)";
    dbtest::Sql(sql);
    testsupport::LogCapture log;
    frame = new SettingsFrame(nullptr, -1);
    Click(SettingsFrame::ID_RECOMMENDED_TAB);
    EXPECT_EQ(18u, frame->GetLevelItems(SettingsFrame::Recommended).size());
    // All 18 stay in the level's list while only 16 rows exist; the log reports the cut.
    EXPECT_TRUE(log.Contains("SettingsFrame::LoadSystemConfigItems: Recommended lists 18 items; only the first 16 are shown"));
    // The two template items take rows 0 and 1, so the sixteen rows end with the fourteenth extra
    // item, Extra item 13.
    EXPECT_EQ("Extra item 13", frame->GetRowLabel(15)->GetLabel());
    EXPECT_TRUE(frame->GetRowButton(15)->IsShown());
    apptest::Shoot(frame, "settings-items-full");
}

TEST_F(SettingsItemList, GermanTabsUseTheSmallerFontAndKeepTheirEdges)
{
    // LC_ALL is set for this test only; Initialize reads it again to load the German texts.
    testsupport::ScopedEnv language("LC_ALL", "de_DE.UTF-8");
    Language::Initialize();
    frame = new SettingsFrame(nullptr, -1);
    EXPECT_EQ("Erforderlich", frame->GetLevelLabel(SettingsFrame::Required)->GetLabel());
    for (Level level : {SettingsFrame::Required, SettingsFrame::Recommended, SettingsFrame::Optional})
        EXPECT_EQ(13, frame->GetLevelLabel(level)->GetFont().GetPointSize()) << level;
    const wxRect recommended = frame->GetLevelTab(SettingsFrame::Recommended)->GetRect();
    EXPECT_EQ(737, recommended.x + recommended.width / 2);
    EXPECT_EQ(974, frame->GetLevelTab(SettingsFrame::Optional)->GetRect().GetRight() + 1);
    EXPECT_EQ("Das eigene Energieschema des Benchmarks verwenden", frame->GetRowLabel(0)->GetLabel());
    Click(SettingsFrame::ID_OPTIONAL_TAB);
    apptest::Shoot(frame, "settings-items-german");
}

TEST_F(SettingsItemList, GermanRowsStayLeftOfTheirSwitchesOnEveryTab)
{
    testsupport::ScopedEnv language("LC_ALL", "de_DE.UTF-8");
    Language::Initialize();
    frame = new SettingsFrame(nullptr, -1);
    const struct {
        int id;
        Level level;
        const char* shot;
    } tabs[] = {{SettingsFrame::ID_REQUIRED_TAB, SettingsFrame::Required, "settings-german-required"},
                {SettingsFrame::ID_RECOMMENDED_TAB, SettingsFrame::Recommended, "settings-german-recommended"},
                {SettingsFrame::ID_OPTIONAL_TAB, SettingsFrame::Optional, "settings-german-optional"}};
    for (const auto& tab : tabs) {
        Click(tab.id);
        const size_t rows = frame->GetLevelItems(tab.level).size();
        ASSERT_GT(rows, 0u) << tab.shot;
        // Holds the lowest bottom edge so far, so each label must start beneath the previous row's
        // label and toggle.
        int below = 0;
        for (size_t k = 0; k < rows; ++k) {
            wxStaticTextTransparent* label = frame->GetRowLabel(static_cast<int>(k));
            const wxRect box = label->GetRect();
            const wxRect toggle = frame->GetRowButton(static_cast<int>(k))->GetRect();
            // Every line of the text within the label, the label left of its switch and below
            // the row before it, the switch beside its label.
            for (const wxString& line : wxSplit(label->GetLabel(), '\n', '\0'))
                EXPECT_LE(label->GetTextExtent(line).x, box.width) << line;
            EXPECT_LT(box.GetRight(), toggle.x) << label->GetLabel();
            EXPECT_GE(box.y, below) << label->GetLabel();
            // Together with the next check, the toggle overlaps its label vertically, so it sits
            // beside it.
            EXPECT_LT(toggle.y, box.GetBottom()) << label->GetLabel();
            EXPECT_GT(toggle.GetBottom(), box.y) << label->GetLabel();
            // No toggle may run past the right edge of the client area.
            EXPECT_LE(toggle.GetRight(), frame->GetClientSize().x) << label->GetLabel();
            below = std::max(box.GetBottom(), toggle.GetBottom());
        }
        apptest::Shoot(frame, tab.shot);
    }
}

}  // namespace
