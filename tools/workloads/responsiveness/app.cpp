// sv-app: the desktop application that the Responsiveness scenario starts and closes. Started
// as "sv-app editor FILE" (a text editor) or "sv-app viewer FILE" (a picture viewer), it does
// what such an application does before the user can work: it loads its libraries and fonts,
// reads its document, indexes the text or decodes the picture, and draws its first window.
// Then it writes "ready" on its standard output and waits to be closed with SIGTERM, when it
// saves its session next to the document ("FILE.session") and exits with status 0.
#include "shared/CairoPtr.h"
#include "shared/Files.h"
#include "shared/WorkloadError.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

using namespace workload;

namespace {

constexpr int kWidth = 1280, kHeight = 800;
const char* const kMenus[] = {"File", "Edit", "View", "Insert", "Format", "Tools", "Window", "Help"};

struct Window {
    SurfacePtr surface{cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight)};
    CairoPtr cr{cairo_create(surface.get())};
};

void DrawChrome(Window& window, const std::string& title)
{
    cairo_t* cr = window.cr.get();
    cairo_set_source_rgb(cr, 0.96, 0.96, 0.97);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.22, 0.24, 0.3);
    cairo_rectangle(cr, 0, 0, kWidth, 32);
    cairo_fill(cr);
    const FontPtr font(pango_font_description_from_string("DejaVu Sans 10"));
    LayoutPtr layout(pango_cairo_create_layout(cr));
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_text(layout.get(), title.c_str(), -1);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 12, 8);
    pango_cairo_show_layout(cr, layout.get());
    double x = 12;
    for (const char* menu : kMenus) {
        pango_layout_set_text(layout.get(), menu, -1);
        int w, h;
        pango_layout_get_pixel_size(layout.get(), &w, &h);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_move_to(cr, x, 40);
        pango_cairo_show_layout(cr, layout.get());
        x += w + 24;
    }
    for (int i = 0; i < 16; ++i) {  // toolbar buttons
        cairo_new_sub_path(cr);
        cairo_arc(cr, 24 + i * 36, 82, 12, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.3 + 0.04 * i, 0.5, 0.8 - 0.03 * i);
        cairo_fill(cr);
    }
}

// The editor: the text indexed by word for its search box, its first page laid out.
std::string OpenEditor(Window& window, const std::string& path)
{
    const std::string text = Files::Read(path);
    std::unordered_map<std::string, std::vector<uint32_t>> index;
    std::vector<uint32_t> lines{0};
    std::string word;
    for (uint32_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n')
            lines.push_back(i + 1);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            word += static_cast<char>(c | 0x20);
        } else if (!word.empty()) {
            index[word].push_back(i);
            word.clear();
        }
    }
    DrawChrome(window, path + " - Editor");
    const size_t end = lines.size() > 48 ? lines[48] : text.size();
    const FontPtr font(pango_font_description_from_string("DejaVu Sans Mono 10"));
    LayoutPtr layout(pango_cairo_create_layout(window.cr.get()));
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_width(layout.get(), (kWidth - 80) * PANGO_SCALE);
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(end));
    cairo_set_source_rgb(window.cr.get(), 0.05, 0.05, 0.1);
    cairo_move_to(window.cr.get(), 40, 110);
    pango_cairo_show_layout(window.cr.get(), layout.get());
    return "words " + std::to_string(index.size()) + "\nlines " + std::to_string(lines.size()) + "\n";
}

// The viewer: the picture decoded, its histogram for the info panel, fitted into the window.
std::string OpenViewer(Window& window, const std::string& path)
{
    SurfacePtr picture(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS)
        throw WorkloadError("cannot read the picture " + path);
    const int w = cairo_image_surface_get_width(picture.get()), h = cairo_image_surface_get_height(picture.get());
    const int stride = cairo_image_surface_get_stride(picture.get());
    const unsigned char* data = cairo_image_surface_get_data(picture.get());
    uint32_t histogram[256] = {};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = *reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride + 4 * x);
            ++histogram[((p >> 16 & 255) * 77 + (p >> 8 & 255) * 150 + (p & 255) * 29) >> 8];
        }
    DrawChrome(window, path + " - Viewer");
    cairo_t* cr = window.cr.get();
    const double scale = std::min((kWidth - 40.0) / w, (kHeight - 140.0) / h);
    cairo_save(cr);
    cairo_translate(cr, 20, 110);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, picture.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    uint32_t peak = 1;
    for (uint32_t v : histogram)
        peak = std::max(peak, v);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    for (int i = 0; i < 256; ++i)
        cairo_rectangle(cr, kWidth - 300 + i, kHeight - 30 - 100.0 * histogram[i] / peak, 1, 100.0 * histogram[i] / peak);
    cairo_fill(cr);
    return "size " + std::to_string(w) + "x" + std::to_string(h) + "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "editor") != 0 && std::strcmp(argv[1], "viewer") != 0)) {
        std::fprintf(stderr, "usage: sv-app editor|viewer FILE\n");
        return 2;
    }
    // The close request must not be lost while the window is still being made.
    sigset_t close;
    sigemptyset(&close);
    sigaddset(&close, SIGTERM);
    sigaddset(&close, SIGINT);
    sigprocmask(SIG_BLOCK, &close, nullptr);

    const std::string path = argv[2];
    std::string session;
    try {
        Window window;
        session = std::strcmp(argv[1], "editor") == 0 ? OpenEditor(window, path) : OpenViewer(window, path);
        cairo_surface_flush(window.surface.get());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sv-app: %s\n", e.what());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    // An application whose launcher went away without closing it ends itself after an hour.
    const timespec limit{3600, 0};
    if (sigtimedwait(&close, nullptr, &limit) < 0) {
        std::fprintf(stderr, "sv-app: nobody closed %s\n", path.c_str());
        return 1;
    }
    try {
        Files::Write(path + ".session", session);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sv-app: %s\n", e.what());
        return 1;
    }
    return 0;
}
