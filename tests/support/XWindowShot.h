#pragma once

// Pictures of what an X display shows, for pixel probes and for the artefacts a person looks at.

#include <wx/image.h>

#include <string>

namespace testsupport {

/// The pixels of a rectangle of the screen (root coordinates) of the display (":3"; empty: the
/// DISPLAY variable's); an invalid image when none can be read.
wxImage GrabXScreen(const std::string& display, int x, int y, int width, int height);

/// Saves the pixels another process's window shows on the display as test-artifacts/<name>.png;
/// false when the display or the window cannot be read.
bool ShootXWindow(const std::string& display, unsigned long window, const std::string& name);

}  // namespace testsupport
