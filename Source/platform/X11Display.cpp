#include "platform/X11Display.h"

#include <wx/log.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/dpms.h>

#include <climits>
#include <memory>

namespace platform {

namespace {

bool g_xError = false;

int NoteXError(Display*, XErrorEvent*)
{
    g_xError = true;
    return 0;
}

// A connection whose X errors are noted instead of ending the program (Xlib's default).
class Connection {
public:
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
        XSync(display_, False);
        return !g_xError;
    }

private:
    Display* display_;
    XErrorHandler previous_ = nullptr;
};

bool HasDpms(Display* display, const char* caller)
{
    int event = 0;
    int error = 0;
    if (DPMSQueryExtension(display, &event, &error) && DPMSCapable(display))
        return true;
    wxLogVerbose("%s: the X display offers no DPMS", caller);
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
    DPMSSetTimeouts(x.get(), 0, 0, off);
    if (off > 0)
        DPMSEnable(x.get());
    return x.Sync();
}

bool X11Display::SetPower(bool on)
{
    const char* caller = "X11Display::SetPower";
    Connection x(caller);
    if (!x.get())
        return false;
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
    XTestFakeRelativeMotionEvent(x.get(), dx, dy, CurrentTime);
    return x.Sync();
}

}  // namespace platform
