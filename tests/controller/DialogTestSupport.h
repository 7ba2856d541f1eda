#pragma once
// For the tests of the run's real windows: they run only with an X display (xvfb-run gives
// one); without it the test program runs as a console program and these tests skip.
//   ExitCounter - an owner that counts the exit commands (4003) a window queues at it;
//   Screenshot  - saves what a shown window looks like into test-artifacts/;
//   Click       - a button click as the toolkit delivers it;
//   ClickOnScreen - a mouse click on a button through the X server, as a person gives it;
//   ModalGuard  - while it lives, a modal window that nobody expected fails the test and is
//                 answered with Cancel at once instead of waiting.

#include <wx/event.h>
#include <wx/string.h>
#include <wx/testing.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

class wxWindow;

namespace dialogtest {

/// True when the test program runs as a GUI program on a display.
bool HasDisplay();

#define REQUIRE_DISPLAY()                                         \
    do {                                                          \
        if (!dialogtest::HasDisplay())                            \
            GTEST_SKIP() << "needs an X display (run under xvfb-run)"; \
    } while (0)

class ExitCounter : public wxEvtHandler {
public:
    ExitCounter();
    int exits = 0;
};

/// Saves the window's pixels as test-artifacts/<name>.png; answers the path.
std::string Screenshot(wxWindow* window, const std::string& name);

/// Delivers a click of the button with the id inside window (processed at once).
void Click(wxWindow* window, int id);

/// Moves the mouse onto the button with the id inside the shown window and clicks it there
/// (wxUIActionSimulator): it reaches the button only if the button is on screen, uncovered and
/// enabled. The effect is queued; the caller waits for it.
void ClickOnScreen(wxWindow* window, int id);

/// The toolkit's testing hook for modal windows, which fails the test on a window that no
/// expectation was added for; such a window is then answered with Cancel instead of running
/// its modal loop.
class ModalGuard : public wxTestingModalHook {
public:
    ModalGuard(const char* file, int line) : wxTestingModalHook(file, line, "ModalGuard") {}
    ~ModalGuard() override { CheckUnmetExpectations(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        const int answer = wxTestingModalHook::Enter(dialog);
        return answer == wxID_NONE ? wxID_CANCEL : answer;
    }
};

/// Runs the event loop until the toolkit has deleted the windows it was asked to destroy.
void SettleWindows();

/// The number of top-level windows alive.
size_t TopLevelCount();

/// The text of a static text or window label as UTF-8.
std::string Text(const wxString& text);

}  // namespace dialogtest
