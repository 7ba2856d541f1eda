/*
 * Describes the primary X screen: each call opens a connection owned by a unique_ptr, whose
 * deleter closes it on every return path. PrimaryMode reads the default screen's size in pixels
 * and, where RandR is present, its current refresh rate; IsComposited checks whether anyone owns
 * the screen's compositing-manager selection.
 */
#include "platform/X11Screen.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <memory>
#include <string>

namespace platform {

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

DisplayPtr Open()
{
    return DisplayPtr(XOpenDisplay(nullptr));
}

}  // namespace

std::optional<X11Screen::Mode> X11Screen::PrimaryMode()
{
    const DisplayPtr display = Open();
    if (!display)
        return std::nullopt;
    const int screen = DefaultScreen(display.get());
    Mode mode;
    mode.width = DisplayWidth(display.get(), screen);
    mode.height = DisplayHeight(display.get(), screen);
    int eventBase = 0, errorBase = 0;
    // Without RandR, or when the screen information cannot be read, refresh stays 0.
    if (XRRQueryExtension(display.get(), &eventBase, &errorBase)) {
        if (XRRScreenConfiguration* config =
                XRRGetScreenInfo(display.get(), RootWindow(display.get(), screen))) {
            mode.refresh = XRRConfigCurrentRate(config);
            XRRFreeScreenConfigInfo(config);
        }
    }
    return mode;
}

std::optional<bool> X11Screen::IsComposited()
{
    const DisplayPtr display = Open();
    if (!display)
        return std::nullopt;
    // For screen 0 the name is "_NET_WM_CM_S0".
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display.get()));
    // False creates the atom when it does not yet exist; a selection nobody holds has the owner
    // None and answers false.
    const Atom selection = XInternAtom(display.get(), name.c_str(), False);
    return XGetSelectionOwner(display.get(), selection) != None;
}

}  // namespace platform
