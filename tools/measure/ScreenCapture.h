#pragma once

#include <wx/image.h>

#include <string>

/// A picture of the whole screen of the X display that $DISPLAY names, for the record of a
/// script error.
class ScreenCapture {
public:
    /// The display's root window as an image; an invalid image (with the reason) when there
    /// is no display or its picture cannot be read.
    static wxImage Capture(std::string& why);

    ScreenCapture() = delete;
};
