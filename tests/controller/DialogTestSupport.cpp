#include "DialogTestSupport.h"

#include "controller/ControllerTypes.h"
#include "support/EventLoop.h"
#include "support/TestSupport.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/debug.h>
#include <wx/log.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

#include <dlfcn.h>

namespace {

// A failed toolkit assertion is a failed test, never a message box.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wxWidgets assertion in " << func.utf8_str().data() << ": " << cond.utf8_str().data() << " "
        << msg.utf8_str().data();
}

// Log lines go to the console (or a test's capture), never into message boxes, even when a
// test's capture ends and the toolkit makes a new log target.
class TestTraits : public wxGUIAppTraits {
public:
    wxLog* CreateLogTarget() override { return new wxLogStderr; }
};

class ControllerTestApp : public wxApp {
public:
    ControllerTestApp()
    {
        SetExitOnFrameDelete(false);
        wxSetAssertHandler(FailOnAssert);
    }
    wxAppTraits* CreateTraits() override { return new TestTraits; }
    bool Initialize(int& argc, wxChar** argv) override
    {
        if (!wxApp::Initialize(argc, argv))
            return false;
        delete wxLog::SetActiveTarget(new wxLogStderr);
        return true;
    }
};

wxAppConsole* CreateTestApp()
{
    return new ControllerTestApp;
}

// With a display the program runs as a GUI program; listing the tests at build time has none.
const bool registered = [] {
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        wxApp::SetInitializerFunction(CreateTestApp);
    return true;
}();

}  // namespace

namespace dialogtest {

bool HasDisplay()
{
    // wxTheApp casts to the GUI application class, which a console test program's is not.
    const wxAppConsole* app = wxAppConsole::GetInstance();
    return app && app->IsGUI();
}

ExitCounter::ExitCounter()
{
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ++exits; }, DIALOG_EXIT_ID);
}

std::string Screenshot(wxWindow* window, const std::string& name)
{
    window->Raise();
    window->Refresh();
    window->Update();
    testsupport::RunUntil([] { return false; }, 300);
    const std::string path = testsupport::ArtifactsDir() + "/" + name + ".png";
    // The pixels of the window itself, read from the X server. The toolkit's GTK and GDK are
    // already loaded; their calls are looked up there (no headers of theirs are installed).
    using Get = void* (*)(void*);
    using Xid = unsigned long (*)(void*);
    auto gtk_widget_get_window = reinterpret_cast<Get>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    auto gdk_window_get_display = reinterpret_cast<Get>(dlsym(RTLD_DEFAULT, "gdk_window_get_display"));
    auto gdk_x11_display_get_xdisplay = reinterpret_cast<Get>(dlsym(RTLD_DEFAULT, "gdk_x11_display_get_xdisplay"));
    auto gdk_x11_window_get_xid = reinterpret_cast<Xid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (!gtk_widget_get_window || !gdk_window_get_display || !gdk_x11_display_get_xdisplay || !gdk_x11_window_get_xid)
        return path;
    void* gdkWindow = gtk_widget_get_window(window->GetHandle());
    if (!gdkWindow)
        return path;
    auto* display = static_cast<Display*>(gdk_x11_display_get_xdisplay(gdk_window_get_display(gdkWindow)));
    const Window xid = gdk_x11_window_get_xid(gdkWindow);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, xid, &attributes))
        return path;
    XImage* pixels = XGetImage(display, xid, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!pixels)
        return path;
    wxImage image(attributes.width, attributes.height);
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long p = XGetPixel(pixels, x, y);
            image.SetRGB(x, y, (p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
        }
    }
    XDestroyImage(pixels);
    image.SaveFile(path, wxBITMAP_TYPE_PNG);
    return path;
}

void Click(wxWindow* window, int id)
{
    wxWindow* button = window->FindWindow(id);
    ASSERT_NE(nullptr, button);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

void ClickOnScreen(wxWindow* window, int id)
{
    wxWindow* button = window->FindWindow(id);
    ASSERT_NE(nullptr, button);
    window->Raise();
    ASSERT_TRUE(testsupport::RunUntil([button] { return button->IsShownOnScreen() && button->IsEnabled(); }, 5000));
    const wxRect rect = button->GetScreenRect();
    const wxPoint target(rect.x + rect.width / 2, rect.y + rect.height / 2);
    wxUIActionSimulator mouse;
    mouse.MouseMove(target);
    // The press must find the pointer over the button: wait until the X server has moved it.
    ASSERT_TRUE(testsupport::RunUntil([&target] { return wxGetMousePosition() == target; }, 5000));
    testsupport::Drain();
    mouse.MouseClick();
}

void SettleWindows()
{
    testsupport::RunUntil([] { return wxTopLevelWindows.empty(); }, 2000);
}

size_t TopLevelCount()
{
    return wxTopLevelWindows.GetCount();
}

std::string Text(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

}  // namespace dialogtest
