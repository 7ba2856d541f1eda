#pragma once

// Screenshots of what the X server shows, for pixel probes and for the artefacts a human looks at.

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/window.h>

#include <string>

namespace apptest {

/// True when the test program runs as a GUI program on a display.
bool HasScreen();

#define REQUIRE_SCREEN()                                               \
    do {                                                               \
        if (!apptest::HasScreen())                                     \
            GTEST_SKIP() << "needs an X display (run under xvfb-run)"; \
    } while (0)

/// The screen's pixels inside the rectangle (screen coordinates); invalid when none can be read.
wxImage GrabScreen(const wxRect& rect);

/// Shows, raises and paints the window, then grabs its screen rectangle and saves it as
/// test-artifacts/<name>.png. Answers the grabbed image.
wxImage Shoot(wxWindow* window, const std::string& name);

/// Handles events until nothing is pending and the window's area has been painted.
void Settle();

/// A flat PNG file of one colour (with alpha) for fixture pictures.
std::string WriteFlatPng(const std::string& name, const wxSize& size, const wxColour& colour, int alpha = 255);

}  // namespace apptest
