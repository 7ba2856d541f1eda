/*
 * Drives the X session's display for the rest of the program: its DPMS power settings, the screen
 * saver's time-out, synthetic pointer motion and bringing a titled top-level window to the front.
 * Each public operation opens a Connection, checks for any extension it needs, sends its requests
 * and ends with Connection::Sync, whose answer is whether any of those requests drew an X error.
 * Errors reach a file-wide flag through a handler that the Connection installs on opening and
 * swaps back out after closing. Window activation first asks the window manager's client list and
 * falls back to the root window's children, matching each window's title against the one wanted.
 */
#include "platform/X11Display.h"

#include <wx/log.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/dpms.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace {

// Set by NoteXError, cleared when a Connection opens and read by Sync; Xlib keeps one error
// handler for the whole process, so the flag is file-wide rather than per connection.
bool g_xError = false;

// Xlib ignores the handler's return value; recording the error instead of exiting lets the
// remaining requests go on.
int NoteXError(Display*, XErrorEvent*)
{
    g_xError = true;
    return 0;
}

// A connection whose X errors are noted instead of ending the program (Xlib's default).
class Connection {
public:
    // When no display opens, previous_ stays null and the destructor returns before restoring
    // anything, so the handler is only swapped while a display is open.
    explicit Connection(const char* caller) : display_(XOpenDisplay(nullptr))
    {
        if (!display_) {
            wxLogVerbose("%s: no X display to talk to", caller);
            return;
        }
        g_xError = false;
        previous_ = XSetErrorHandler(NoteXError);
    }
    ~Connection()
    {
        if (!display_)
            return;
        XCloseDisplay(display_);  // delivers late errors to our handler
        XSetErrorHandler(previous_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* get() const { return display_; }

    // Waits until the server has handled every request; false when one of them failed.
    bool Sync() const
    {
        // False keeps the queued events; only the round trip matters, after which every error from
        // earlier requests has passed through NoteXError.
        XSync(display_, False);
        return !g_xError;
    }

private:
    Display* display_;
    XErrorHandler previous_ = nullptr;
};

// Both checks are needed: the extension may be present while the display itself cannot save power.
// The event and error bases are not used.
bool HasDpms(Display* display, const char* caller)
{
    int event = 0;
    int error = 0;
    if (DPMSQueryExtension(display, &event, &error) && DPMSCapable(display))
        return true;
    wxLogVerbose("%s: the X display offers no DPMS", caller);
    return false;
}

// A window property of 8-bit items and the given type; false when it is missing.
bool ReadByteProperty(Display* display, Window window, Atom property, Atom type, std::string* out)
{
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, so at most 16384 bytes are read and a longer value is
    // cut short. A missing property yields no data and false.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType,
                           &actualFormat, &count, &after, &data)
            != Success
        || !data)
        return false;
    // A property of another type or format is still freed, but reported as missing.
    const bool ok = actualType == type && actualFormat == 8;
    if (ok)
        out->assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
    return ok;
}

// Prefers the UTF-8 _NET_WM_NAME and falls back to WM_NAME converted to UTF-8; a window with
// neither gets the empty string, which an empty title passed to Activate would match.
std::string WindowTitle(Display* display, Window window)
{
    std::string title;
    if (ReadByteProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                         XInternAtom(display, "UTF8_STRING", False), &title))
        return title;
    XTextProperty property {};
    if (XGetWMName(display, window, &property) && property.value) {
        char** list = nullptr;
        int count = 0;
        // A positive result counts characters that could not be converted, so a partly converted
        // title is still used; only negative results are failures.
        if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && list
            && count > 0)
            title = list[0];
        if (list)
            XFreeStringList(list);
        XFree(property.value);
    }
    return title;
}

// The managed top-level windows as the window manager lists them; false when no window
// manager keeps the list.
bool ManagedWindows(Display* display, Window root, std::vector<Window>* windows)
{
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Reads up to 65536 window ids.
    if (XGetWindowProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False), 0,
                           65536, False, XA_WINDOW, &actualType, &actualFormat, &count, &after,
                           &data)
            != Success
        || !data)
        return false;
    const bool ok = actualType == XA_WINDOW && actualFormat == 32;
    if (ok) {
        // Xlib hands 32-bit items to clients as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        windows->assign(items, items + count);
    }
    XFree(data);
    return ok;
}

// Without a window manager the top-level windows are the root's children.
std::vector<Window> RootChildren(Display* display, Window root)
{
    std::vector<Window> windows;
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // XQueryTree lists the children from the bottom of the stacking order up, so the lowest
    // matching window is the one taken.
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) && children) {
        windows.assign(children, children + count);
        XFree(children);
    }
    return windows;
}

// Acts on the first window whose title matches exactly and returns at once, so later windows with
// the same title are left alone.
bool Activate(Display* display, const std::string& title)
{
    const Window root = DefaultRootWindow(display);
    std::vector<Window> windows;
    const bool managed = ManagedWindows(display, root, &windows);
    if (!managed)
        windows = RootChildren(display, root);
    for (const Window window : windows) {
        if (WindowTitle(display, window) != title)
            continue;
        // Sent to the root with both substructure masks, which is where a window manager listens
        // for client messages.
        if (managed) {
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
            event.xclient.format = 32;
            // Source 2: a request on the user's behalf (they started the program again), which
            // window managers honour where they would refuse an application's own request.
            event.xclient.data.l[0] = 2;
            // Data slot 2, the requester's currently active window, stays 0.
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                       &event);
        } else {
            // Maps the window in case it is unmapped and raises it before giving it the focus.
            XMapRaised(display, window);
            XSetInputFocus(display, window, RevertToParent, CurrentTime);
        }
        // Waits for the server here, so errors from these requests are already in the flag when
        // ActivateWindow's Sync reads it.
        XSync(display, False);
        return true;
    }
    return false;
}

}  // namespace

bool X11Display::SetIdleOffTimeout(uint32_t seconds)
{
    const char* caller = "X11Display::SetIdleOffTimeout";
    Connection x(caller);
    if (!x.get() || !HasDpms(x.get(), caller))
        return false;
    // The protocol carries 16-bit seconds; longer is as good as never for an idle screen.
    const CARD16 off = seconds > USHRT_MAX ? USHRT_MAX : static_cast<CARD16>(seconds);
    // Standby and suspend are set to 0 (never), so only the off time-out acts; with 0 seconds DPMS
    // is left enabled or disabled as it was.
    DPMSSetTimeouts(x.get(), 0, 0, off);
    if (off > 0)
        DPMSEnable(x.get());
    return x.Sync();
}

bool X11Display::GetDpms(Dpms& dpms)
{
    const char* caller = "X11Display::GetDpms";
    Connection x(caller);
    if (!x.get() || !HasDpms(x.get(), caller))
        return false;
    CARD16 standby = 0, suspend = 0, off = 0, level = DPMSModeOn;
    BOOL enabled = False;
    // The power level is fetched alongside the enabled state but is not reported.
    if (!DPMSGetTimeouts(x.get(), &standby, &suspend, &off) || !DPMSInfo(x.get(), &level, &enabled))
        return false;
    // dpms is filled in before the round trip, so it has already changed when a late X error makes
    // the call answer false.
    dpms = {standby, suspend, off, enabled == True};
    return x.Sync();
}

bool X11Display::SetDpms(const Dpms& dpms)
{
    const char* caller = "X11Display::SetDpms";
    Connection x(caller);
    if (!x.get() || !HasDpms(x.get(), caller))
        return false;
    // For example, 70000 seconds becomes 65535.
    const auto clamp = [](uint32_t seconds) {
        return seconds > USHRT_MAX ? static_cast<CARD16>(USHRT_MAX) : static_cast<CARD16>(seconds);
    };
    DPMSSetTimeouts(x.get(), clamp(dpms.standby), clamp(dpms.suspend), clamp(dpms.off));
    if (dpms.enabled)
        DPMSEnable(x.get());
    else
        DPMSDisable(x.get());
    return x.Sync();
}

bool X11Display::GetScreenSaverTimeout(uint32_t& seconds)
{
    Connection x("X11Display::GetScreenSaverTimeout");
    if (!x.get())
        return false;
    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(x.get(), &timeout, &interval, &blanking, &exposures);
    // A negative time-out from the server is reported as 0.
    seconds = timeout > 0 ? static_cast<uint32_t>(timeout) : 0;
    return x.Sync();
}

bool X11Display::SetScreenSaverTimeout(uint32_t seconds)
{
    Connection x("X11Display::SetScreenSaverTimeout");
    if (!x.get())
        return false;
    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    // Read first so that the interval, blanking and exposure settings can be written back
    // unchanged.
    XGetScreenSaver(x.get(), &timeout, &interval, &blanking, &exposures);
    // The protocol carries 16-bit seconds.
    const int wanted = seconds > SHRT_MAX ? SHRT_MAX : static_cast<int>(seconds);
    XSetScreenSaver(x.get(), wanted, interval, blanking, exposures);
    return x.Sync();
}

bool X11Display::SetPower(bool on)
{
    const char* caller = "X11Display::SetPower";
    Connection x(caller);
    if (!x.get())
        return false;
    // Switching on works without DPMS: the screen saver is reset in any case, and the level is
    // forced only where DPMS is available and enabled.
    if (on) {
        // A screen saver that blanked the screen ends with the idle count as well.
        XResetScreenSaver(x.get());
        int event = 0;
        int error = 0;
        if (DPMSQueryExtension(x.get(), &event, &error) && DPMSCapable(x.get())) {
            CARD16 level = DPMSModeOn;
            BOOL enabled = False;
            if (DPMSInfo(x.get(), &level, &enabled) && enabled)
                DPMSForceLevel(x.get(), DPMSModeOn);
        }
        return x.Sync();
    }
    if (!HasDpms(x.get(), caller))
        return false;
    // Forcing a level needs DPMS enabled, so it is switched on first and stays on afterwards.
    DPMSEnable(x.get());
    DPMSForceLevel(x.get(), DPMSModeOff);
    return x.Sync();
}

bool X11Display::MovePointer(int32_t dx, int32_t dy)
{
    const char* caller = "X11Display::MovePointer";
    Connection x(caller);
    if (!x.get())
        return false;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(x.get(), &event, &error, &major, &minor)) {
        wxLogVerbose("%s: the X display offers no XTest", caller);
        return false;
    }
    // CurrentTime here means no delay before the motion.
    XTestFakeRelativeMotionEvent(x.get(), dx, dy, CurrentTime);
    return x.Sync();
}

bool X11Display::ActivateWindow(const std::string& title)
{
    // Const because only get and Sync are needed.
    const Connection connection("X11Display::ActivateWindow");
    if (!connection.get())
        return false;
    // No matching window answers false without waiting for the server; otherwise the answer is
    // whether the activation requests drew any error.
    return Activate(connection.get(), title) && connection.Sync();
}

}  // namespace platform
