#pragma once

#include <string>
#include <sys/types.h>

namespace hostsim {

/// The person in front of the simulated notebook's screen, as far as the program's windows go:
/// finds a window the program shows (by its process and title) on the program's X display and
/// closes it as the close box of its frame does (WM_DELETE_WINDOW). Each call opens its own
/// connection; X errors (a window that goes meanwhile) are caught.
class ScreenPerson {
public:
    /// The X display by name (":3"); empty: the DISPLAY variable's.
    explicit ScreenPerson(std::string display) : display_(std::move(display)) {}

    /// A window on screen (mapped and viewable) of process pid whose title is title; 0 when none.
    unsigned long Find(pid_t pid, const std::string& title) const;
    /// Asks the window to close; false when the display cannot be reached or the window is gone.
    bool Close(unsigned long window) const;

    const std::string& Display() const { return display_; }

private:
    std::string display_;
};

}  // namespace hostsim
