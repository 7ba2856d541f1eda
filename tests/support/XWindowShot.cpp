#include "support/XWindowShot.h"

#include "support/TestSupport.h"

#include <wx/filename.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testsupport {

namespace {

::Display* Open(const std::string& display)
{
    return XOpenDisplay(display.empty() ? nullptr : display.c_str());
}

// A window of another process may go at any moment: its errors fail the request, not the test
// program (Xlib's default handler ends the process).
int IgnoreError(::Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

wxImage GrabXScreen(const std::string& display, int x, int y, int width, int height)
{
    ::Display* connection = Open(display);
    if (connection == nullptr)
        return wxImage();
    const Window root = DefaultRootWindow(connection);
    XSync(connection, False);
    XImage* grabbed = XGetImage(connection, root, x, y, width, height, AllPlanes, ZPixmap);
    wxImage image;
    if (grabbed != nullptr) {
        image.Create(width, height, false);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const unsigned long pixel = XGetPixel(grabbed, column, row);
                image.SetRGB(column, row, (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
            }
        XDestroyImage(grabbed);
    }
    XCloseDisplay(connection);
    return image;
}

bool ShootXWindow(const std::string& display, unsigned long window, const std::string& name)
{
    ::Display* connection = Open(display);
    if (connection == nullptr)
        return false;
    const XErrorHandler previous = XSetErrorHandler(IgnoreError);
    XWindowAttributes attributes{};
    int left = 0;
    int top = 0;
    const bool found = XGetWindowAttributes(connection, window, &attributes) != 0;
    if (found) {
        Window child = 0;
        // From the root, so that what covers the window is seen as a person would see it.
        XTranslateCoordinates(connection, window, DefaultRootWindow(connection), 0, 0, &left, &top, &child);
    }
    XCloseDisplay(connection);
    XSetErrorHandler(previous);
    if (!found)
        return false;
    const wxImage image = GrabXScreen(display, left, top, attributes.width, attributes.height);
    if (!image.IsOk())
        return false;
    wxFileName::Mkdir(ArtifactsDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return image.SaveFile(ArtifactsDir() + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}

}  // namespace testsupport
