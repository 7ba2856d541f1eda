#include "WindowShot.h"

#include "app/CustomDialog.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <cstdlib>

namespace {

// An owner that counts every event that reaches it: the result window must send none.
class CountingOwner : public wxEvtHandler {
public:
    int events = 0;

protected:
    bool TryBefore(wxEvent& event) override
    {
        ++events;
        return wxEvtHandler::TryBefore(event);
    }
};

// Pixels of the control on screen close to the colour (text is antialiased: its cores match).
int PixelsNear(wxWindow* control, const wxColour& colour)
{
    apptest::Settle();
    const wxImage image = apptest::GrabScreen(control->GetScreenRect());
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int distance = std::abs(image.GetRed(x, y) - colour.Red()) +
                                 std::abs(image.GetGreen(x, y) - colour.Green()) +
                                 std::abs(image.GetBlue(x, y) - colour.Blue());
            count += distance < 60 ? 1 : 0;
        }
    return count;
}

void ClickWithMouse(wxWindow* button)
{
    wxUIActionSimulator sim;
    sim.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
    testsupport::Drain();
    sim.MouseClick();
}

// A click as the toolkit delivers it, also to a disabled button.
void ClickEvent(wxWindow* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

const wxColour Red(241, 40, 40);
const wxColour Green(4, 174, 46);

TEST(ResultWindow, EndOfRunWindowClosesItselfOnItsButtonAndTellsNobody)
{
    CountingOwner owner;
    auto* dialog = new CustomDialog(&owner, "Sorvane 25", wxString(), false, true);
    wxWeakRef<CustomDialog> held(dialog);
    EXPECT_EQ("CustomDialog", dialog->GetName());
    wxWindow* button = dialog->FindWindow(wxID_OK);
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(nullptr, dialog->FindWindow(wxID_CANCEL));
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_EQ(&owner, dialog->GetOwner());

    // The size is fixed at construction; later texts never change it.
    const wxSize size = dialog->GetClientSize();
    dialog->SetHeading("Sorvane 25 ");
    dialog->SetSubheadingColour(Red);
    dialog->SetSubheading("Failed");
    dialog->SetMessageColour(Red);
    dialog->SetMessage("The run stopped.");
    dialog->SetButtonLabel("Ok");
    EXPECT_EQ(size, dialog->GetClientSize());
    EXPECT_EQ("Ok", dialog->FindWindow(wxID_OK)->GetLabel());

    // A click on the still disabled button leaves the window.
    ClickEvent(button);
    testsupport::Drain();
    EXPECT_TRUE(held);

    dialog->EnableButton(true);
    dialog->Show();
    apptest::Shoot(dialog, "result-window-failed");
    EXPECT_GT(PixelsNear(dialog->Subheading(), Red), 0);
    // The button sits alone, centred below the message.
    const wxRect client(dialog->GetClientSize());
    EXPECT_NEAR(client.width / 2, button->GetRect().x + button->GetRect().width / 2, 1);
    EXPECT_GT(button->GetRect().y, dialog->Message()->GetRect().GetBottom());

    ClickWithMouse(button);
    EXPECT_TRUE(testsupport::RunUntil([&held] { return !held; }, 5000));
    EXPECT_EQ(0, owner.events);
}

TEST(ResultWindow, UploadWindowColoursAndItsButtonOnceEnabled)
{
    auto* dialog = new CustomDialog(nullptr, "Progress", "Please Wait", false, false);
    wxWeakRef<CustomDialog> held(dialog);
    EXPECT_EQ(nullptr, dialog->Subheading());
    const wxSize size = dialog->GetClientSize();
    dialog->SetMessage("PDF submission in progress...");
    dialog->SetButtonLabel("Done");
    dialog->Show();
    apptest::Shoot(dialog, "result-window-upload");
    EXPECT_EQ("", dialog->Heading()->GetLabel());  // the constructor's text is not shown
    EXPECT_GT(PixelsNear(dialog->Message(), *wxBLACK), 0);

    // The disabled button keeps the window, whatever reaches it.
    ClickWithMouse(dialog->FindWindow(wxID_OK));
    testsupport::Drain();
    apptest::Settle();
    ASSERT_TRUE(held);

    // The heading's colour shows at once; the message's only with its next text.
    dialog->SetHeading("PDF Submission Failed");
    dialog->SetHeadingColour(Red);
    EXPECT_GT(PixelsNear(dialog->Heading(), Red), 0);
    // (The toolkit may show a new text colour before the next text does: not probed.)
    dialog->SetMessageColour(Red);
    EXPECT_EQ(Red, dialog->Message()->GetForegroundColour());
    dialog->SetMessage("PDF submission in progress...");
    EXPECT_GT(PixelsNear(dialog->Message(), Red), 0);
    dialog->SetHeadingColour(Green);
    EXPECT_GT(PixelsNear(dialog->Heading(), Green), 0);
    EXPECT_EQ(size, dialog->GetClientSize());

    dialog->SetButtonLabel("Ok");
    dialog->EnableButton(true);
    apptest::Shoot(dialog, "result-window-upload-failed");
    ASSERT_TRUE(dialog->FindWindow(wxID_OK)->IsEnabled());
    ClickEvent(dialog->FindWindow(wxID_OK));
    EXPECT_TRUE(held);  // destroyed at the next idle time, not during the click
    EXPECT_TRUE(testsupport::RunUntil([&held] { return !held; }, 5000));
}

}  // namespace
