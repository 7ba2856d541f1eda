/*
 * Helpers for tests that look at real windows on an X display. HasScreen tells whether a GUI
 * application object exists. Shoot shows and paints a window, waits with Settle, grabs the
 * window's screen rectangle and saves it as a PNG artifact. WriteFlatPng writes one-colour fixture
 * pictures into scratch space.
 */
#include "WindowShot.h"

#include "support/EventLoop.h"
#include "support/TestSupport.h"
#include "support/XWindowShot.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/timer.h>
#include <wx/utils.h>

namespace apptest {

bool HasScreen()
{
    const wxAppConsole* app = wxAppConsole::GetInstance();
    // Only a GUI application instance counts; a console application, or none at all, means there
    // is no screen.
    return app != nullptr && app->IsGUI();
}

wxImage GrabScreen(const wxRect& rect)
{
    return testsupport::GrabXScreen(std::string(), rect.x, rect.y, rect.width, rect.height);
}

void Settle()
{
    // A short pause on a one-shot timer lets the X server map and expose the windows; the
    // loop sleeps meanwhile.
    for (int round = 0; round < 3; ++round) {
        wxTheApp->ProcessPendingEvents();
        bool fired = false;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&fired](wxTimerEvent&) { fired = true; });
        timer.StartOnce(100);
        testsupport::RunUntil([&fired] { return fired; }, 2000);
    }
}

wxImage Shoot(wxWindow* window, const std::string& name)
{
    window->Show();
    window->Raise();
    window->Refresh();
    window->Update();
    Settle();
    // The rectangle is read after Settle, so it reflects where the window finally landed.
    const wxRect rect = window->GetScreenRect();
    const wxImage image = GrabScreen(rect);
    if (image.IsOk()) {
        // The artifacts folder, with any missing parents, is created before the first save. An
        // invalid grab writes no file but is still returned.
        wxFileName::Mkdir(testsupport::ArtifactsDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        image.SaveFile(testsupport::ArtifactsDir() + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }
    return image;
}

std::string WriteFlatPng(const std::string& name, const wxSize& size, const wxColour& colour, int alpha)
{
    wxImage image(size.x, size.y, false);
    image.SetRGB(wxRect(size), colour.Red(), colour.Green(), colour.Blue());
    // Adds an alpha channel, then gives every pixel the same alpha, e.g. 255 for fully opaque.
    image.InitAlpha();
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            image.SetAlpha(x, y, static_cast<unsigned char>(alpha));
    const std::string path = testsupport::ScratchDir() + "/" + name;
    image.SaveFile(path, wxBITMAP_TYPE_PNG);
    return path;
}

}  // namespace apptest
