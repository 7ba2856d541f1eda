// sorvane-pictures <folder>
//
// Draws the pictures of the report into the folder: the maker's logo "halvren_new.png", the
// product logo "Sorvane25.png" and the icons of the system information sections. They are
// drawn at four times the size the report shows them, so they stay sharp in print.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr double kNavy[3] = {0x1f / 255.0, 0x3a / 255.0, 0x5f / 255.0};
constexpr double kBlue[3] = {0x00 / 255.0, 0x70 / 255.0, 0xc0 / 255.0};
constexpr double kSky[3] = {0x61 / 255.0, 0xb9 / 255.0, 0xf8 / 255.0};

void Colour(cairo_t* cr, const double (&c)[3])
{
    cairo_set_source_rgb(cr, c[0], c[1], c[2]);
}

// Text of the family and pixel size with its left edge at x, vertically centred on y.
void Text(cairo_t* cr, const char* text, const char* font, double x, double y)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(layout, text, -1);
    int w = 0;
    int h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    cairo_move_to(cr, x, y - h / 2.0);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

bool Write(const std::string& path, int width, int height, const std::function<void(cairo_t*)>& draw)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok)
        std::fprintf(stderr, "sorvane-pictures: cannot write %s\n", path.c_str());
    return ok;
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The maker's logo (shown 119 × 27): a wave mark and the name.
void MakerLogo(cairo_t* cr)
{
    Colour(cr, kBlue);
    cairo_arc(cr, 54, 54, 46, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 22, 62);
    cairo_curve_to(cr, 38, 30, 52, 30, 56, 54);
    cairo_curve_to(cr, 60, 78, 74, 78, 88, 46);
    cairo_stroke(cr);
    Colour(cr, kNavy);
    Text(cr, "HALVREN", "DejaVu Sans Bold 50px", 118, 56);
}

// The product logo (shown 15 high): a battery and the product's name.
void ProductLogo(cairo_t* cr)
{
    Colour(cr, kBlue);
    cairo_set_line_width(cr, 5);
    RoundedRect(cr, 4, 12, 72, 36, 6);
    cairo_stroke(cr);
    cairo_rectangle(cr, 76, 22, 7, 16);
    cairo_fill(cr);
    Colour(cr, kSky);
    cairo_rectangle(cr, 12, 20, 42, 20);
    cairo_fill(cr);
    Colour(cr, kNavy);
    Text(cr, "SORVANE 25", "DejaVu Sans Bold 44px", 96, 31);
}

// An icon of the system information sections (shown 27 × 27) on a light-blue tile.
void Tile(cairo_t* cr)
{
    cairo_set_source_rgb(cr, 0xe5 / 255.0, 0xf4 / 255.0, 1.0);
    RoundedRect(cr, 2, 2, 104, 104, 18);
    cairo_fill(cr);
    Colour(cr, kBlue);
    cairo_set_line_width(cr, 7);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

void CoreIcon(cairo_t* cr)
{
    Tile(cr);
    cairo_rectangle(cr, 32, 32, 44, 44);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        const double at = 42 + 12 * i;
        const double pins[4][4] = {{at, 18, at, 32}, {at, 76, at, 90}, {18, at, 32, at}, {76, at, 90, at}};
        for (const auto& pin : pins) {
            cairo_move_to(cr, pin[0], pin[1]);
            cairo_line_to(cr, pin[2], pin[3]);
        }
    }
    cairo_stroke(cr);
}

void VideoIcon(cairo_t* cr)
{
    Tile(cr);
    RoundedRect(cr, 18, 24, 72, 48, 5);
    cairo_stroke(cr);
    cairo_move_to(cr, 54, 72);
    cairo_line_to(cr, 54, 84);
    cairo_move_to(cr, 38, 86);
    cairo_line_to(cr, 70, 86);
    cairo_stroke(cr);
}

void StorageIcon(cairo_t* cr)
{
    Tile(cr);
    RoundedRect(cr, 22, 20, 64, 68, 8);
    cairo_stroke(cr);
    cairo_arc(cr, 54, 50, 14, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_arc(cr, 54, 50, 3, 0, 2 * M_PI);
    cairo_fill(cr);
}

void BatteryIcon(cairo_t* cr)
{
    Tile(cr);
    RoundedRect(cr, 16, 34, 68, 40, 6);
    cairo_stroke(cr);
    cairo_rectangle(cr, 84, 45, 8, 18);
    cairo_fill(cr);
    Colour(cr, kSky);
    cairo_rectangle(cr, 24, 42, 36, 24);
    cairo_fill(cr);
}

void OsIcon(cairo_t* cr)
{
    Tile(cr);
    RoundedRect(cr, 18, 22, 72, 64, 6);
    cairo_stroke(cr);
    cairo_move_to(cr, 18, 38);
    cairo_line_to(cr, 90, 38);
    cairo_stroke(cr);
    Colour(cr, kSky);
    cairo_rectangle(cr, 28, 48, 24, 28);
    cairo_fill(cr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sorvane-pictures <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = Write(folder + "/halvren_new.png", 476, 108, MakerLogo);
    ok &= Write(folder + "/Sorvane25.png", 420, 60, ProductLogo);
    ok &= Write(folder + "/core_mem_icon.png", 108, 108, CoreIcon);
    ok &= Write(folder + "/video_icon.png", 108, 108, VideoIcon);
    ok &= Write(folder + "/storage_icon.png", 108, 108, StorageIcon);
    ok &= Write(folder + "/battery_icon.png", 108, 108, BatteryIcon);
    ok &= Write(folder + "/os_icon.png", 108, 108, OsIcon);
    return ok ? 0 : 1;
}
