// The submission form: its fields, which details it takes and which it refuses with a message,
// and how its buttons and close box end it.
#include "DialogExpectations.h"
#include "WindowShot.h"

#include "app/SubmitForm.h"
#include "support/EventLoop.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/stattext.h>

namespace {

// Each test gets a fresh parentless form, so field values from one test never reach the next.
class SubmitFormTest : public ::testing::Test {
protected:
    void SetUp() override { form = new SubmitForm(nullptr); }
    // Destroy on a top-level window defers deletion; draining lets it complete before the next
    // test.
    void TearDown() override
    {
        form->Destroy();
        testsupport::Drain();
    }
    // All four fields are overwritten on every call, so no value carries over from an earlier
    // case. The UTF-8 conversion makes multi-byte input count as characters.
    void Fill(const SubmitterDetails& details)
    {
        form->GetNameField()->SetValue(wxString::FromUTF8(details.name));
        form->GetCompanyField()->SetValue(wxString::FromUTF8(details.company));
        form->GetEmailField()->SetValue(wxString::FromUTF8(details.email));
        form->GetNotesField()->SetValue(wxString::FromUTF8(details.notes));
    }
    // The button event goes straight to the button's own handler and runs synchronously, with no
    // real input. An id without a window would dereference null.
    void Click(int id)
    {
        wxWindow* button = form->FindWindow(id);
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    SubmitForm* form = nullptr;
};

TEST_F(SubmitFormTest, FieldsAndLayout)
{
    EXPECT_EQ("Submit", form->GetTitle());
    EXPECT_EQ("dialog", form->GetName());
    EXPECT_TRUE(form->HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(form->GetNameField()->IsMultiLine());
    EXPECT_TRUE(form->GetNotesField()->IsMultiLine());
    EXPECT_EQ("Submit", form->FindWindow(wxID_OK)->GetLabel());
    EXPECT_EQ("Cancel", form->FindWindow(wxID_CANCEL)->GetLabel());
    // It can be widened, never made smaller or taller.
    EXPECT_EQ(form->GetSize(), form->GetMinSize());
    EXPECT_EQ(form->GetSize().y, form->GetMaxSize().y);
    // A maximum width of -1 leaves the width unbounded, while the height stays fixed at its
    // minimum.
    EXPECT_EQ(-1, form->GetMaxSize().x);
    EXPECT_GE(form->GetNameField()->GetSize().x, 260);

    // After Show, focus must land on the name field.
    Fill({"Ann Example", "Halvren", "ann@example.org", "Battery run on the second notebook,\nlid closed."});
    form->Show();
    EXPECT_EQ(form->GetNameField(), wxWindow::FindFocus());
    apptest::Shoot(form, "submit-form");
}

TEST_F(SubmitFormTest, SaysWhatIsSentAndWhereAndItsButtonsStandApart)
{
    // The default form from SetUp is replaced by one given a server host, which the notice must
    // name.
    form->Destroy();
    form = new SubmitForm(nullptr, "results.example.org");
    form->Show();
    testsupport::Drain();
    wxString notice = form->GetNotice()->GetLabel();
    // Line breaks become blanks so phrases that wrap across lines still match.
    notice.Replace("\n", " ");
    for (const char* said : {"PDF report", "signed results", "this machine's description", "results.example.org",
                             "HTTPS"})
        EXPECT_NE(wxNOT_FOUND, notice.Find(said)) << said;

    // The notice's lines within its box and the form; the two buttons with a gap between them.
    wxClientDC dc(form->GetNotice());
    dc.SetFont(form->GetNotice()->GetFont());
    const wxSize text = dc.GetMultiLineTextExtent(form->GetNotice()->GetLabel());
    const wxRect box = form->GetNotice()->GetRect();
    EXPECT_LE(text.x, box.width);
    EXPECT_LE(text.y, box.height);
    EXPECT_LE(box.GetRight(), form->GetClientSize().x);
    const wxRect submit = form->FindWindow(wxID_OK)->GetRect();
    const wxRect cancel = form->FindWindow(wxID_CANCEL)->GetRect();
    // GetRight is x + width - 1, so this counts the pixels strictly between the buttons. For
    // example, submit at x 10 and width 80 ends at 89; cancel at 96 then gives 96 - 89 - 1 = 6.
    EXPECT_GE(cancel.x - submit.GetRight() - 1, 6);
    apptest::Shoot(form, "submit-form-notice");
}

TEST_F(SubmitFormTest, ChecksTheDetailsBeforeSubmitting)
{
    // Notes containing the upload's multipart boundary are refused, since that text could split
    // the form data.
    const std::string boundary = UploadProtocol::Boundary;
    std::string umlauts;
    // Each pair of bytes is one character, so the name has 200 bytes but only 100 characters. It
    // must pass, which shows the limit counts characters.
    for (int i = 0; i < 100; ++i)
        umlauts += "\xc3\xbc";
    const struct {
        SubmitterDetails details;
        std::string message;  // empty: taken
    } cases[] = {
        {{"", "", "", ""}, "Specify a name"},
        {{" \t\r", "Halvren", "", ""}, "Specify a name"},
        {{"Ann", "", "", ""}, "Specify a company name"},
        {{"Ann", " \r\t ", "", ""}, "Specify a company name"},
        {{"Ann", "Halvren", "", ""}, ""},
        {{"Ann", "Halvren", "ann@example.org", "line one\nline two\r\n"}, ""},
        {{umlauts, "Halvren", "", ""}, ""},  // 100 characters, 200 bytes
        // A line feed is no blank, but it does not belong in a one-line value.
        {{"\n", "Halvren", "", ""}, "Name may not hold control characters or line breaks."},
        {{"Ann", "Hal\x7fvren", "", ""}, "Company may not hold control characters or line breaks."},
        {{"Ann", "Halvren", "ann@\texample.org", ""}, "E-mail may not hold control characters or line breaks."},
        {{"Ann", "Halvren", "", "bell \x07"}, "Notes may hold line breaks but no other control characters."},
        {{std::string(101, 'a'), "Halvren", "", ""}, "Name is too long: at most 100 characters."},
        {{"Ann", std::string(101, 'c'), "", ""}, "Company is too long: at most 100 characters."},
        {{"Ann", "Halvren", std::string(255, 'e'), ""}, "E-mail is too long: at most 254 characters."},
        {{"Ann", "Halvren", "", std::string(2001, 'n')}, "Notes is too long: at most 2000 characters."},
        {{"Ann", "Halvren", "", "x\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"pdf\""},
         "Notes may not hold the text \"" + boundary + "\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.details.name.substr(0, 20) + "|" + c.details.company.substr(0, 20) + "|" + c.message);
        Fill(c.details);
        std::vector<apptest::ShownMessage> shown;
        bool taken = false;
        // A case with an empty message must validate without showing any dialog.
        if (c.message.empty()) {
            apptest::ExpectNoDialog([&] { taken = form->Validate(); });
            EXPECT_TRUE(taken);
            continue;
        }
        // Exactly one message box is expected, with a warning caption and an exclamation icon.
        wxTEST_DIALOG(taken = form->Validate(), apptest::ExpectMessage(&shown));
        EXPECT_FALSE(taken);
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(c.message, shown[0].text);
        EXPECT_EQ("Submit warning", shown[0].caption);
        EXPECT_TRUE(shown[0].style & wxICON_EXCLAMATION);
    }
}

TEST_F(SubmitFormTest, SubmitEndsOnlyAfterTheCheckAndCloseBoxCancels)
{
    // The watchdog bounds both modal loops below, so a form that never ends cannot hang the suite.
    testsupport::Watchdog watchdog("the submission form's modal loop", 60);
    // The close box ends the form as Cancel does, without any check.
    form->CallAfter([this] {
        apptest::ExpectNoDialog([this] { form->Close(); });
    });
    EXPECT_EQ(wxID_CANCEL, form->ShowModal());

    std::vector<apptest::ShownMessage> shown;
    // The first click fails validation, shows one message and leaves the form modal. The second
    // click, with a name filled in, ends the loop with wxID_OK. The lambda captures shown by
    // reference, which stays alive across ShowModal.
    form->CallAfter([&] {
        Fill({"", "Halvren", "", ""});
        wxTEST_DIALOG(Click(wxID_OK), apptest::ExpectMessage(&shown));
        EXPECT_TRUE(form->IsModal());
        Fill({"Ann", "Halvren", "", ""});
        Click(wxID_OK);
    });
    EXPECT_EQ(wxID_OK, form->ShowModal());
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("Specify a name", shown[0].text);
    // The typed details stay for the caller to read.
    EXPECT_EQ("Ann", form->GetNameField()->GetValue());
}

}  // namespace
