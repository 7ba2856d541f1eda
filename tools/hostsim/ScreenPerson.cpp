/*
 * Finds and closes the program's windows through Xlib. Each call opens a Connection, which
 * installs an error handler that only sets g_failed, so a window vanishing between two requests
 * shows as a failed call instead of ending the process. Find walks the window tree depth first
 * from the root, matching the _NET_WM_PID property and the WM_NAME title; Close sends the
 * WM_DELETE_WINDOW client message. Both call XSync before reading g_failed, so that errors of the
 * requests just sent have reached the handler.
 */
#include "ScreenPerson.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace hostsim {

namespace {

bool g_failed = false;

int NoteError(::Display*, XErrorEvent*)
{
    g_failed = true;
    return 0;
}

// A connection to the display whose errors are noted, not fatal (Xlib's default ends the
// process, and a window may go between two requests).
class Connection {
public:
    explicit Connection(const std::string& name) : display_(XOpenDisplay(name.empty() ? nullptr : name.c_str()))
    {
        if (display_ != nullptr) {
            // Reset on each connection so that an error of an earlier call does not count against
            // this one.
            g_failed = false;
            previous_ = XSetErrorHandler(NoteError);
        }
    }
    ~Connection()
    {
        if (display_ == nullptr)
            return;
        XCloseDisplay(display_);
        XSetErrorHandler(previous_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ::Display* get() const { return display_; }

private:
    ::Display* display_;
    XErrorHandler previous_ = nullptr;
};

// The process that shows the window, as the toolkit states it (_NET_WM_PID); -1 when unstated.
long WindowPid(::Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    // Asks for one 32-bit CARDINAL item; Xlib hands 32-bit items back as longs, hence the unsigned
    // long read. A property of any other type, format or length leaves -1.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr && type == XA_CARDINAL && format == 32 && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr)
        XFree(data);
    return pid;
}

std::string WindowTitle(::Display* display, Window window)
{
    std::string title;
    XTextProperty property{};
    if (XGetWMName(display, window, &property) && property.value != nullptr) {
        // The title is taken by its byte count, not as a null-terminated string, and compared byte
        // for byte with the one the program wrote.
        title.assign(reinterpret_cast<const char*>(property.value), property.nitems);
        XFree(property.value);
    }
    return title;
}

// Depth first below parent: a window manager's frames hold the program's windows.
Window FindBelow(::Display* display, Window parent, pid_t pid, const std::string& title)
{
    XWindowAttributes attributes{};
    // Only viewable windows match (mapped, with every ancestor mapped); a window that does not
    // match is still searched below.
    if (XGetWindowAttributes(display, parent, &attributes) && attributes.map_state == IsViewable &&
        WindowPid(display, parent) == pid && WindowTitle(display, parent) == title)
        return parent;
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // A window that is gone ends this branch with 0.
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
        found = FindBelow(display, children[i], pid, title);
    if (children != nullptr)
        XFree(children);
    return found;
}

}  // namespace

unsigned long ScreenPerson::Find(pid_t pid, const std::string& title) const
{
    const Connection x(display_);
    if (x.get() == nullptr)
        return 0;
    const Window found = FindBelow(x.get(), DefaultRootWindow(x.get()), pid, title);
    XSync(x.get(), False);
    // Any X error during the walk gives 0, even when a window was found.
    return g_failed ? 0 : found;
}

bool ScreenPerson::Close(unsigned long window) const
{
    const Connection x(display_);
    if (x.get() == nullptr)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window, which treats
    // it as a click on its close box.
    XSendEvent(x.get(), window, False, NoEventMask, &event);
    XSync(x.get(), False);
    // A BadWindow from the send, caught by the handler after XSync, makes this false.
    return !g_failed;
}

}  // namespace hostsim
