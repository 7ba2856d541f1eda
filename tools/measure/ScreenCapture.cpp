/*
 * Grabs the X root window into an RGB wxImage. Capture opens the display named by the environment
 * and reads the root window's size. It then fetches the pixels while a temporary error handler
 * turns a failed request into a flag instead of ending the process, and converts each pixel
 * through per-channel masks into three bytes. The unique_ptr deleters release the display and
 * image on every return.
 */
#include "ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

/// Set while a request runs: a failed request is recorded here instead of ending the program,
/// which the library's default handler would do.
bool g_failed = false;

int RecordError(Display*, XErrorEvent*)
{
    g_failed = true;
    return 0;
}

/// Where a colour channel lies in a pixel: its lowest bit and its width.
struct Channel {
    // The parameter shadows the member, which keeps the original mask while the loops shift only
    // the copy; for example, mask 0xf800 gives shift 11 and bits 5.
    explicit Channel(unsigned long mask) : mask(mask)
    {
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        while (mask & 1) {
            mask >>= 1;
            ++bits;
        }
    }

    // Scales the channel to 0–255: with 5 bits top is 31, so 31 becomes 255 and 16 becomes 131.
    unsigned char Of(unsigned long pixel) const
    {
        const unsigned long value = (pixel & mask) >> shift;
        const unsigned long top = (1ul << bits) - 1;
        return static_cast<unsigned char>(value * 255 / top);
    }

    unsigned long mask;
    int shift = 0;
    int bits = 0;
};

}  // namespace

wxImage ScreenCapture::Capture(std::string& why)
{
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        why = "no X display can be opened";
        return wxImage();
    }
    const Window root = DefaultRootWindow(display.get());
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display.get(), root, &attributes) || attributes.width <= 0 || attributes.height <= 0) {
        why = "the screen's size cannot be read";
        return wxImage();
    }

    g_failed = false;
    const auto previous = XSetErrorHandler(RecordError);
    std::unique_ptr<XImage, ImageDestroyer> pixels(
        XGetImage(display.get(), root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap));
    // XGetImage errors arrive asynchronously, and syncing here makes them reach RecordError before
    // the previous handler is put back.
    XSync(display.get(), False);
    XSetErrorHandler(previous);
    if (!pixels || g_failed) {
        why = "the screen's picture cannot be read";
        return wxImage();
    }

    const Channel red(pixels->red_mask), green(pixels->green_mask), blue(pixels->blue_mask);
    // Of divides by the channel's top value, which is zero when a mask has no set bits, so such a
    // picture is refused here.
    if (red.bits == 0 || green.bits == 0 || blue.bits == 0) {
        why = "the screen's colours are not true colours";
        return wxImage();
    }
    wxImage image(attributes.width, attributes.height, false);
    unsigned char* out = image.GetData();
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(pixels.get(), x, y);
            *out++ = red.Of(pixel);
            *out++ = green.Of(pixel);
            *out++ = blue.Of(pixel);
        }
    }
    return image;
}
