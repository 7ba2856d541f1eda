/*
 * Tests the transparent picture controls in two ways. The first checks, pixel by pixel, how the
 * button's static Compose blends a source image over the parent's picture. The fixture tests build
 * a frame holding a blue wxImagePanel, a bitmap button and labels. They then either send mouse
 * events straight to a control or move the real pointer, and photograph the frame to see what
 * reaches the screen. The button's state reads 1 after the pointer enters and 2 after a press or
 * Select(). Its clicks reach the panel as wxEVT_BUTTON, where the fixture counts them.
 */
#include "WindowShot.h"

#include "app/wxImagePanel.h"
#include "app/wxStaticBitmapTransparent.h"
#include "app/wxStaticTextTransparent.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

namespace {

// Builds a one-pixel image. With the default alpha of -1 it gets no alpha channel, which the
// compose cases use for images without alpha.
wxImage Pixel(int red, int green, int blue, int alpha = -1)
{
    // false skips clearing the pixel, which SetRGB overwrites next.
    wxImage image(1, 1, false);
    image.SetRGB(0, 0, red, green, blue);
    if (alpha >= 0) {
        // SetAlpha needs an alpha channel, so InitAlpha creates it before the single value is
        // written.
        image.InitAlpha();
        image.SetAlpha(0, 0, static_cast<unsigned char>(alpha));
    }
    return image;
}

// One Compose input with the RGBA expected at pixel (0, 0). inside chooses whether the clip covers
// the pixel, and what labels failures.
struct ComposeCase {
    const char* what;
    wxImage source;
    wxImage background;
    bool inside;
    unsigned char red, green, blue, alpha;
};

TEST(PictureControls, ComposeOverTheParentsPicture)
{
    // Every case expects alpha 255. A source without alpha replaces even a fully transparent
    // background, and outside the clip the result is opaque black whatever the source.
    const ComposeCase cases[] = {
        {"transparent source keeps the background", Pixel(200, 0, 0, 0), Pixel(0, 0, 255, 255), true, 0, 0, 255, 255},
        {"opaque source replaces it", Pixel(200, 10, 20, 255), Pixel(0, 0, 255, 255), true, 200, 10, 20, 255},
        {"source without alpha replaces it", Pixel(1, 2, 3), Pixel(0, 0, 255, 0), true, 1, 2, 3, 255},
        {"background without alpha counts as opaque", Pixel(100, 100, 100, 0), Pixel(40, 50, 60), true, 40, 50, 60, 255},
        {"outside the parent's picture over opaque black", Pixel(255, 255, 255, 0), Pixel(0, 0, 255), false, 0, 0, 0, 255},
        // s = 128/255, b = 1: 255·(1−s)·(100/255) + 255·s·(200/255) truncated.
        {"half alpha blends", Pixel(200, 200, 200, 128), Pixel(100, 100, 100, 255), true, 150, 150, 150, 255},
    };
    for (const ComposeCase& c : cases) {
        // A 1 × 1 clip covers the only pixel, so the background can show. An empty clip puts the
        // pixel outside the parent's picture.
        const wxRect clip = c.inside ? wxRect(0, 0, 1, 1) : wxRect(0, 0, 0, 0);
        const wxImage out = wxStaticBitmapTransparent::Compose(c.source, c.background, wxSize(1, 1), clip);
        // ASSERT ends the test before alpha is read from an image that has none.
        ASSERT_TRUE(out.HasAlpha()) << c.what;
        EXPECT_EQ(c.red, out.GetRed(0, 0)) << c.what;
        EXPECT_EQ(c.green, out.GetGreen(0, 0)) << c.what;
        EXPECT_EQ(c.blue, out.GetBlue(0, 0)) << c.what;
        EXPECT_EQ(c.alpha, out.GetAlpha(0, 0)) << c.what;
    }
}

// A frame with a 200 × 100 blue picture panel, a half-transparent red button at (20, 20) and a
// label; the button's clicks are counted at the panel.
class PictureWindow : public ::testing::Test {
protected:
    // The panel fills the client area, so the button at (20, 20) sits over blue. The hover bitmap
    // is written with 0 as its last argument, and the hover test expects blue to show through it.
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "controls", wxPoint(100, 100), wxDefaultSize, wxBORDER_NONE);
        panel = new wxImagePanel(frame, -1, apptest::WriteFlatPng("blue.png", wxSize(200, 100), wxColour(0, 0, 255)),
                                 wxPoint(0, 0), wxSize(200, 100), wxNO_BORDER);
        // The borderless frame's client area is made exactly the panel's 200 × 100, so shots hold
        // only the panel and its children.
        frame->SetClientSize(200, 100);
        const wxBitmap red(apptest::WriteFlatPng("red.png", wxSize(40, 30), wxColour(255, 0, 0), 255), wxBITMAP_TYPE_PNG);
        // No size is passed, and the test later expects the button to take its bitmap's 40 × 30.
        button = new wxStaticBitmapTransparent(panel, 5027, red, wxPoint(20, 20));
        button->SetHoverBitmap(
            wxBitmap(apptest::WriteFlatPng("green.png", wxSize(40, 30), wxColour(0, 255, 0), 0), wxBITMAP_TYPE_PNG));
        button->SetPressedBitmap(wxBitmap(
            apptest::WriteFlatPng("yellow.png", wxSize(40, 30), wxColour(255, 255, 0), 255), wxBITMAP_TYPE_PNG));
        // Binding on the panel checks that the button's click travels up to its parent with the
        // button's own id, 5027.
        panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            ++clicks;
            lastId = event.GetId();
        });
    }
    void TearDown() override
    {
        // Draining after Destroy lets the frame's deferred deletion run before the next test
        // builds its own.
        frame->Destroy();
        testsupport::Drain();
    }
    // Hands a made-up mouse event straight to the button's handlers, without the real pointer. It
    // then drains, so anything the event queued is handled before the caller checks state or
    // clicks.
    void Mouse(wxEventType type)
    {
        wxMouseEvent event(type);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
        testsupport::Drain();
    }

    wxFrame* frame = nullptr;
    wxImagePanel* panel = nullptr;
    wxStaticBitmapTransparent* button = nullptr;
    int clicks = 0;
    int lastId = 0;
};

TEST_F(PictureWindow, ButtonStatesAndClicks)
{
    // Before its first paint the button ignores the mouse.
    Mouse(wxEVT_ENTER_WINDOW);
    Mouse(wxEVT_LEFT_UP);
    EXPECT_EQ(0, button->GetState());
    EXPECT_EQ(0, clicks);

    // The shot paints the frame. Only after that does IsReady hold and the button answer the
    // mouse.
    apptest::Shoot(frame, "picture-controls");
    ASSERT_TRUE(button->IsReady());
    EXPECT_EQ(wxSize(40, 30), button->GetSize());

    // Enter gives state 1 and a press gives 2. The release returns to 1 and counts one click
    // carrying the button's id.
    Mouse(wxEVT_ENTER_WINDOW);
    EXPECT_EQ(1, button->GetState());
    Mouse(wxEVT_LEFT_DOWN);
    EXPECT_EQ(2, button->GetState());
    Mouse(wxEVT_LEFT_UP);
    EXPECT_EQ(1, button->GetState());
    EXPECT_EQ(1, clicks);
    EXPECT_EQ(5027, lastId);

    // A release after a press that began elsewhere still clicks; leaving a selected button
    // shows its normal picture.
    Mouse(wxEVT_LEAVE_WINDOW);
    Mouse(wxEVT_LEFT_UP);
    EXPECT_EQ(2, clicks);
    EXPECT_EQ(0, button->GetState());
    button->Select();
    EXPECT_EQ(2, button->GetState());
    Mouse(wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(0, button->GetState());
}

TEST_F(PictureWindow, HoverPictureIsComposedOverThePanelOnScreen)
{
    wxImage shot = apptest::Shoot(frame, "picture-controls-normal");
    ASSERT_TRUE(shot.IsOk());
    // (30, 30) lies inside the button, which spans (20, 20) to (60, 50), while (5, 5) is bare
    // panel.
    EXPECT_EQ(wxColour(255, 0, 0), wxColour(shot.GetRed(30, 30), shot.GetGreen(30, 30), shot.GetBlue(30, 30)));
    EXPECT_EQ(wxColour(0, 0, 255), wxColour(shot.GetRed(5, 5), shot.GetGreen(5, 5), shot.GetBlue(5, 5)));

    // The hover picture is fully transparent: over the panel it shows the panel's blue.
    wxUIActionSimulator sim;
    // A real pointer move to 10 pixels inside the button's screen corner. The state change has to
    // arrive through the event loop, so RunUntil waits for it up to its limit of 3000.
    sim.MouseMove(button->GetScreenPosition() + wxPoint(10, 10));
    testsupport::RunUntil([this] { return button->GetState() == 1; }, 3000);
    EXPECT_EQ(1, button->GetState());
    shot = apptest::Shoot(frame, "picture-controls-hover");
    EXPECT_EQ(wxColour(0, 0, 255), wxColour(shot.GetRed(30, 30), shot.GetGreen(30, 30), shot.GetBlue(30, 30)));

    // Clicks where the pointer already is, inside the button.
    sim.MouseClick();
    testsupport::RunUntil([this] { return clicks == 1; }, 3000);
    EXPECT_EQ(1, clicks);
}

TEST_F(PictureWindow, LabelsDrawOverThePictureAndPassTheirReleaseOn)
{
    auto* left = new wxStaticTextTransparent(panel, 7, "Left", wxPoint(100, 10), wxSize(365, -1), 0x2000);
    auto* right = new wxStaticTextTransparent(panel, 8, "Right", wxPoint(100, 50), wxSize(80, -1), wxALIGN_RIGHT);
    left->SetForegroundColour(*wxWHITE);
    right->SetForegroundColour(*wxWHITE);
    // The font fits the label to its text; the right-aligned one keeps its requested width.
    left->SetFont(wxFont(wxFontInfo(14)));
    // Requested 365 wide, the label must end narrower than 100 once the font is set.
    EXPECT_LT(left->GetSize().x, 100);
    const wxImage shot = apptest::Shoot(frame, "picture-labels");
    ASSERT_TRUE(shot.IsOk());
    // Under the labels the panel's blue shows, never a grey box.
    EXPECT_EQ(wxColour(0, 0, 255), wxColour(shot.GetRed(99 + left->GetSize().x, 11),
                                            shot.GetGreen(99 + left->GetSize().x, 11), shot.GetBlue(99 + left->GetSize().x, 11)));
    // Looks for a near-white pixel, every channel over 200, in the half-open box [from, to) × [y0,
    // y1). Both labels' text is white.
    auto whiteInColumns = [&shot](int from, int to, int y0, int y1) {
        for (int x = from; x < to; ++x)
            for (int y = y0; y < y1; ++y)
                if (shot.GetRed(x, y) > 200 && shot.GetBlue(x, y) > 200 && shot.GetGreen(x, y) > 200)
                    return true;
        return false;
    };
    // "Left" starts at x = 100, so white must appear in its first six columns.
    EXPECT_TRUE(whiteInColumns(100, 106, 10, 10 + left->GetSize().y));
    // "Right" is right-aligned in 80 pixels from x = 100, so its text ends near 180. White must
    // appear in columns 170 to 179 and none in columns 100 to 109.
    EXPECT_TRUE(whiteInColumns(170, 180, 50, 50 + right->GetSize().y));
    EXPECT_FALSE(whiteInColumns(100, 110, 50, 50 + right->GetSize().y));

    int releases = 0;
    int releaseId = 0;
    panel->Bind(wxEVT_LEFT_UP, [&](wxMouseEvent& event) {
        ++releases;
        releaseId = event.GetId();
    });
    // The release goes to the label itself. The panel's handler must then see it once with the
    // label's id 7, and the button's click count must stay 0.
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(left);
    left->ProcessWindowEvent(up);
    testsupport::Drain();
    EXPECT_EQ(1, releases);
    EXPECT_EQ(7, releaseId);
    EXPECT_EQ(0, clicks);
}

}  // namespace
