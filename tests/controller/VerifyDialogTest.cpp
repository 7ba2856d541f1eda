/*
 * Exercises the verification dialog and its image helpers under an X display, through a fixture
 * that seeds a database, builds one hidden VerifyDialog owned by an ExitCounter for each test, and
 * destroys it afterwards. Tests drive the dialog only through its public calls (SetItem,
 * RemoveItem, ShowSummary, UpdateUnplugNote, countdown ticks and button clicks). They then read
 * back list cells, row images, labels and how often the owner was told the window ended.
 * testsupport::Drain runs queued events so that notifications posted by the dialog reach the owner
 * before each check. The wizard tests write a shell script at the wizard's path to control when it
 * ends and with which exit code.
 */
#include "DatabaseFixture.h"
#include "DialogTestSupport.h"

#include "common/ProgramIcon.h"
#include "controller/ControllerTypes.h"
#include "controller/DialogImages.h"
#include "controller/VerifyDialog.h"
#include "controller/WaitDialog.h"
#include "database/Language.h"
#include "support/EventLoop.h"
#include "support/TestSupport.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

using namespace dialogtest;

namespace {

class VerifyDialogTest : public dbtest::SeededDatabase {
protected:
    void SetUp() override
    {
        dbtest::SeededDatabase::SetUp();
        // When there is no display the test is skipped before the dialog is built, so dialog stays
        // null and TearDown's null check skips Destroy.
        if (!HasDisplay())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        dialog = new VerifyDialog(&owner, "Maker Sorvane 25 1.0");
    }
    // Destroy is skipped when a test has already destroyed the window and cleared the pointer.
    // SettleWindows runs before the database fixture is torn down.
    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        SettleWindows();
        dbtest::SeededDatabase::TearDown();
    }
    bool ContinueEnabled() const { return dialog->FindWindow(VerifyDialog::ID_CONTINUE)->IsEnabled(); }
    // Column 1 holds a row's name and column 2 its message, as the row tests read them.
    std::string Cell(long line, int column) const { return Text(dialog->List()->GetItemText(line, column)); }
    // Reads only the image index of a row. In the row tests it matches the result code passed to
    // SetItem: 0, 1 or 2 among the list's three images.
    int Image(long line) const
    {
        wxListItem item;
        item.SetId(line);
        item.SetMask(wxLIST_MASK_IMAGE);
        dialog->List()->GetItem(item);
        return item.GetImage();
    }
    // The timer is never started. It exists only to build a tick with the countdown id, which is
    // handed to the dialog synchronously, so no real time passes.
    void FireCountdown()
    {
        wxTimer timer(dialog, VerifyDialog::ID_COUNTDOWN);
        wxTimerEvent tick(timer);
        dialog->GetEventHandler()->ProcessEvent(tick);
        testsupport::Drain();
    }

    // Declared before dialog, so it is constructed first and lives as long as the fixture. It
    // counts the exit notifications that reach it.
    ExitCounter owner;
    VerifyDialog* dialog = nullptr;
};

}  // namespace

// A freshly built dialog has not reported an exit yet (code 0) and uses the English image folder
// under the install directory.
TEST_F(VerifyDialogTest, BuiltHiddenAtItsFixedSizeWithContinueDisabled)
{
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(wxSize(640, 420), dialog->GetClientSize());
    EXPECT_FALSE(ContinueEnabled());
    EXPECT_EQ("Verification in progress...", Text(dialog->StatusText()->GetLabel()));
    EXPECT_EQ(testsupport::InstallDir() + "/Images/english", Text(dialog->ImageFolder()));
    EXPECT_EQ(3, dialog->List()->GetImageList(wxIMAGE_LIST_SMALL)->GetImageCount());
    EXPECT_EQ(0, dialog->GetExitCode());
}

// Only the french folder exists after wxMkdir. "german", the empty name and "../french" all
// resolve to the English folder.
TEST(DialogImages, ALanguageWithoutPicturesTakesTheEnglishOnes)
{
    const std::string images = testsupport::InstallDir() + "/Images";
    ASSERT_TRUE(wxMkdir(images + "/french"));
    EXPECT_EQ(images + "/french", Text(DialogImages::FolderFor("french")));
    EXPECT_EQ(images + "/english", Text(DialogImages::FolderFor("german")));
    EXPECT_EQ(images + "/english", Text(DialogImages::FolderFor("")));
    EXPECT_EQ(images + "/english", Text(DialogImages::FolderFor("../french")));
}

TEST(DialogImages, EveryWindowWearsTheOneProgramIcon)
{
    REQUIRE_DISPLAY();
    // One file in the install, which the main windows (ProgramIcon) and the run windows read.
    const std::string images = testsupport::InstallDir() + "/Images";
    EXPECT_EQ(images + "/icons/halvren_icon.png", Text(ProgramIcon::File("HALVREN_ICON")));
    wxArrayString files;
    wxDir::GetAllFiles(images, &files);
    // Counts every file in the Images tree whose name, lowercased, is halvren_icon.png. Exactly
    // one copy must exist, the one ProgramIcon::File returns.
    int copies = 0;
    for (const wxString& file : files)
        copies += wxFileName(file).GetFullName().Lower() == "halvren_icon.png" ? 1 : 0;
    EXPECT_EQ(1, copies);

    const wxIcon icon = DialogImages::AppIcon();
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(wxSize(32, 32), icon.GetSize());
    auto* wait = new WaitDialog(nullptr, "Maker Sorvane 25 1.0", "Please unplug the power supply");
    EXPECT_TRUE(wait->GetIcon().IsOk());
    wait->Destroy();

    // Without its file a window simply goes without.
    ASSERT_TRUE(wxRemoveFile(ProgramIcon::File("HALVREN_ICON")));
    // With the icon file removed, both AppIcon and a newly built WaitDialog come out without a
    // valid icon instead of failing.
    EXPECT_FALSE(DialogImages::AppIcon().IsOk());
    wait = new WaitDialog(nullptr, "Maker Sorvane 25 1.0", "Please unplug the power supply");
    EXPECT_FALSE(wait->GetIcon().IsOk());
    wait->Destroy();
    SettleWindows();
}

TEST_F(VerifyDialogTest, RowsUpdateInPlaceAndKeepTheirLinesAfterARemoval)
{
    dialog->SetItem("Wireless", 0, "Wireless adapter is off", true);
    dialog->SetItem("AC Power", 1, "The system is plugged in", true);
    dialog->SetItem("Battery", 2, "Battery charge 50%", true);
    dialog->SetItem("Battery", 1, "Battery charge 99%", true);
    ASSERT_EQ(3, dialog->List()->GetItemCount());
    EXPECT_EQ("Battery charge 99%", Cell(2, 2));
    EXPECT_EQ(1, Image(2));

    dialog->RemoveItem("AC Power");
    dialog->RemoveItem("No such row");
    ASSERT_EQ(2, dialog->List()->GetItemCount());
    dialog->SetItem("Battery", 0, "Battery charge 100%", true);
    EXPECT_EQ("Battery", Cell(1, 1));
    EXPECT_EQ("Battery charge 100%", Cell(1, 2));
    EXPECT_EQ(0, Image(1));
    EXPECT_EQ("Wireless adapter is off", Cell(0, 2));

    dialog->SetItem("AC Power", 2, "The system is on battery", true);
    EXPECT_EQ(3, dialog->List()->GetItemCount());
    EXPECT_EQ("AC Power", Cell(2, 1));
}

// Any row with result 2 disables Continue. Result 1 keeps it enabled but shows a warning and
// starts no countdown. Only all-zero results, or no rows at all, start the countdown.
TEST_F(VerifyDialogTest, SummaryEnablesContinueOnlyWithoutFailures)
{
    const struct {
        std::vector<int> results;
        const char* status;
        bool enabled;
        bool countdown;
    } cases[] = {
        {{}, "Your system is ready for testing.", true, true},
        {{0}, "Your system is ready for testing.", true, true},
        {{0, 1}, "There are warnings that you may wish to resolve", true, false},
        {{0, 2}, "There are errors that must be resolved before starting the test.", false, false},
        {{1, 2}, "There are errors that must be resolved before starting the test.", false, false},
    };
    dialog->EnableAutoContinue();
    for (const auto& c : cases) {
        // Clears up to three rows, the most any case adds, so that each case starts from an empty
        // list. Names that are not present are ignored.
        for (int i = 0; i < 3; ++i)
            dialog->RemoveItem(wxString::Format("row %d", i));
        for (size_t i = 0; i < c.results.size(); ++i)
            dialog->SetItem(wxString::Format("row %d", int(i)), c.results[i], "text", false);
        dialog->ShowSummary();
        const std::string status = Text(dialog->StatusText()->GetLabel());
        // find returning 0 means the label starts with the expected sentence. The label may
        // continue after it, but it must hold no carriage return.
        EXPECT_EQ(0u, status.find(c.status)) << status;
        EXPECT_EQ(std::string::npos, status.find('\r'));
        EXPECT_EQ(c.enabled, ContinueEnabled()) << c.status;
        EXPECT_EQ(c.countdown, dialog->IsCountdownRunning()) << c.status;
    }
}

TEST_F(VerifyDialogTest, UnattendedRunContinuesWhenTheCountdownEnds)
{
    dialog->EnableAutoContinue();
    dialog->SetItem("Wireless", 0, "Wireless adapter is off", true);
    dialog->ShowSummary();
    ASSERT_TRUE(dialog->IsCountdownRunning());
    // The countdown runs out: the owner gets exactly one exit with WINDOW_CONTINUE, and the
    // countdown stops.
    FireCountdown();
    testsupport::Drain();
    EXPECT_EQ(1, owner.exits);
    EXPECT_EQ(WINDOW_CONTINUE, dialog->GetExitCode());
    EXPECT_FALSE(dialog->IsCountdownRunning());

    // Cancel after the owner was told: nothing more is sent.
    Click(dialog, VerifyDialog::ID_CANCEL);
    // After the owner has been told, a Cancel click neither sends a second exit nor changes the
    // exit code.
    testsupport::Drain();
    EXPECT_EQ(1, owner.exits);
    EXPECT_EQ(WINDOW_CONTINUE, dialog->GetExitCode());
}

TEST_F(VerifyDialogTest, ACountdownAfterAFailedRowDoesNotContinue)
{
    dialog->EnableAutoContinue();
    dialog->SetItem("Battery", 0, "Battery charge 100%", true);
    dialog->ShowSummary();
    ASSERT_TRUE(dialog->IsCountdownRunning());
    // The next pass fails a row; its summary has not come yet when the countdown ends.
    dialog->SetItem("Battery", 2, "No battery", true);
    // The tick comes after a row has failed but before a new summary, so nothing is sent.
    // Continuing would carry on past an error.
    FireCountdown();
    testsupport::Drain();
    EXPECT_EQ(0, owner.exits);

    Click(dialog, VerifyDialog::ID_CANCEL);
    testsupport::Drain();
    EXPECT_EQ(1, owner.exits);
    EXPECT_EQ(WINDOW_CANCEL, dialog->GetExitCode());
}

TEST_F(VerifyDialogTest, UnplugNoteOnlyInBatteryRunsThatMayContinue)
{
    dialog->UpdateUnplugNote(true);
    // Before any summary the note is 84 spaces, not an empty label, even when a battery run is
    // asked for.
    EXPECT_EQ(std::string(84, ' '), Text(dialog->NoteText()->GetLabel()));
    dialog->ShowSummary();
    // An argument of false blanks the note again, even after a summary.
    dialog->UpdateUnplugNote(false);
    EXPECT_EQ(std::string(84, ' '), Text(dialog->NoteText()->GetLabel()));
    dialog->UpdateUnplugNote(true);
    wxString shown = dialog->NoteText()->GetLabel();
    // The shown note is wrapped over several lines, so line breaks are turned into spaces before
    // the text is compared.
    shown.Replace("\n", " ");
    EXPECT_EQ("You will be asked to unplug the system later, after test initialization is complete.", Text(shown));
}

TEST_F(VerifyDialogTest, UnplugNoteFitsTheWindowInEveryLanguage)
{
    dialog->ShowSummary();
    for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8"}) {
        // ScopedEnv sets LC_ALL for one pass of the loop, and Language::Initialize reloads the
        // texts, so the note is rebuilt in each locale.
        testsupport::ScopedEnv language("LC_ALL", locale);
        Language::Initialize();
        dialog->UpdateUnplugNote(true);
        wxStaticText* note = dialog->NoteText();
        // Measures the label with the control's own font, then requires the text to fit inside the
        // control and the control to fit inside the client area.
        wxClientDC dc(note);
        dc.SetFont(note->GetFont());
        const wxSize text = dc.GetMultiLineTextExtent(note->GetLabel());
        const wxRect box = note->GetRect();
        EXPECT_LE(text.x, box.width) << locale;
        EXPECT_LE(text.y, box.height) << locale;
        EXPECT_GE(box.x, 0) << locale;
        EXPECT_LE(box.GetRight(), dialog->GetClientSize().x) << locale;
        EXPECT_LE(box.GetBottom(), dialog->GetClientSize().y) << locale;
    }
    dialog->Show();
    Screenshot(dialog, "VerifyDialog-note-german");
}

TEST_F(VerifyDialogTest, EveryRowStateAndTheRefreshOnScreen)
{
    dialog->Show();
    dialog->SetItem("Wireless", 0, "Wireless adapter is off", true);
    dialog->SetItem("AC Power", 1, "The system is plugged in. Unplug it before the battery run.", true);
    dialog->SetItem("Battery", 2, "Battery charge is 45%, it must be fully charged", true);
    dialog->ShowSummary();
    dialog->UpdateUnplugNote(true);
    Screenshot(dialog, "VerifyDialog-fail");

    // The refresh pass: the battery charged, the supply pulled.
    dialog->SetItem("Battery", 0, "Battery charge is 100%", true);
    // The refresh pass repairs the failed Battery row and removes the warning row, so the new
    // summary enables Continue.
    dialog->RemoveItem("AC Power");
    dialog->ShowSummary();
    dialog->UpdateUnplugNote(true);
    dialog->RefreshList();
    EXPECT_TRUE(ContinueEnabled());
    Screenshot(dialog, "VerifyDialog-pass");
}

TEST_F(VerifyDialogTest, DisplayWizardRunsWhileTheWindowIsHidden)
{
    // The wizard waits for the test's word on a pipe: it cannot be over (and reaped) before the
    // window is seen hidden.
    const std::string gate = testsupport::MakeTempDir("wizard") + "/gate";
    // A FIFO makes the script block on read until the test writes to it. The wizard therefore
    // cannot end before the hidden window is checked.
    ASSERT_EQ(0, mkfifo(gate.c_str(), 0600));
    const std::string path = Text(VerifyDialog::WizardPath());
    testsupport::WriteFile(path, "#!/bin/sh\nread word < '" + gate + "'\nexit 3\n");
    ASSERT_EQ(0, chmod(path.c_str(), 0755));
    testsupport::LogCapture log;
    dialog->Show();
    Click(dialog, VerifyDialog::ID_WIZARD);
    ASSERT_TRUE(dialog->IsWizardRunning());
    EXPECT_FALSE(dialog->IsShown());
    // Opening a FIFO for writing blocks until a reader has it open, so this line waits for the
    // script to be reading.
    std::ofstream(gate) << "go\n";  // opens once the wizard listens
    // Waits up to 5000 ms for the dialog to see that the wizard ended. The window must then be
    // shown again and the non-zero exit code logged as an error.
    ASSERT_TRUE(testsupport::RunUntil([&] { return !dialog->IsWizardRunning(); }, 5000));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(log.Contains(wxLOG_Error, "VerifyDialog::OnDisplayWizard: disp_wizard.exe exited with 3 exit code"));
}

TEST_F(VerifyDialogTest, WindowDestroyedWhileTheWizardRunsLeavesNothingBehind)
{
    const std::string path = Text(VerifyDialog::WizardPath());
    testsupport::WriteFile(path, "#!/bin/sh\nsleep 1\nexit 0\n");
    ASSERT_EQ(0, chmod(path.c_str(), 0755));
    testsupport::LogCapture log;
    Click(dialog, VerifyDialog::ID_WIZARD);
    ASSERT_TRUE(dialog->IsWizardRunning());
    // The window is destroyed while the wizard script is still in its one-second sleep.
    dialog->Destroy();
    dialog = nullptr;
    SettleWindows();
    EXPECT_EQ(0u, TopLevelCount());
    // The predicate is never true, so this only runs events for 1500 ms, longer than the script
    // sleeps.
    testsupport::RunUntil([] { return false; }, 1500);
    // No exit line is logged, so no completion handling runs for the destroyed window.
    EXPECT_FALSE(log.Contains("disp_wizard.exe exited"));
}
