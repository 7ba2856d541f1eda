/*
 * Opens the about dialog at a requested size and checks three things: that it settles at its own
 * fixed size, that its first static text is the product and version line, and that a picture of it
 * can be taken.
 */
#include "DatabaseFixture.h"
#include "WindowShot.h"

#include "app/AboutDialog.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>
#include <wx/stattext.h>

namespace {

class AboutBox : public dbtest::SeededDatabase {};

TEST_F(AboutBox, FixedSizeWithPictureAndTheProductLine)
{
    auto* dialog = new AboutDialog(nullptr, -1, "Sorvane 25", wxDefaultPosition, wxSize(682, 565),
                                   wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU);
    EXPECT_EQ(wxSize(513, 560), dialog->GetSize());
    wxString lines;
    for (wxWindow* child : dialog->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            lines += text->GetLabel() + "|";
    EXPECT_TRUE(lines.StartsWith("Sorvane 25 Version 25.0|")) << lines;
    const wxImage shot = apptest::Shoot(dialog, "about-box");
    ASSERT_TRUE(shot.IsOk());
    // Destroy defers the deletion to the event loop, which Drain then runs.
    dialog->Destroy();
    testsupport::Drain();
}

}  // namespace
