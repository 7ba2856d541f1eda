// sorvane-pictures <Images folder>
//
// Draws the install's pictures. Into the language folder english/ (which every language
// without a folder of its own falls back to) go the pictures of the report: the maker's logo
// "halvren_new.png", the product logo "Sorvane25.png" and the icons of the system information
// sections. They are drawn at four times the size the report shows them, so they stay sharp in
// print.
//
// It also draws the windows' pictures at the size they are shown: backgrounds and their shape
// masks in backgrounds/, picture buttons in buttons/, the window logo, the about box's picture,
// and the run windows' pictures: the verification window's row icons "pass.png", "warning.png"
// and "fail.png" (24 x 24) and its logo "halvren.png". They are flat, in few colours, so that a
// look at a pixel of a window says which picture lies there.
//
// The program's icons are the same in every language: they go once into icons/, where every
// window of the program, main and run windows alike, reads them.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <sys/stat.h>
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

// The maker's wave mark in a 108 × 108 square.
void WaveMark(cairo_t* cr)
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
}

// The maker's logo (shown 119 × 27): a wave mark and the name.
void MakerLogo(cairo_t* cr)
{
    WaveMark(cr);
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

// The windows' colours.
constexpr double kPage[3] = {0xf7 / 255.0, 0xf9 / 255.0, 0xfb / 255.0};
constexpr double kCard[3] = {1.0, 1.0, 1.0};
constexpr double kLine[3] = {0xdd / 255.0, 0xe3 / 255.0, 0xe9 / 255.0};
constexpr double kBar[3] = {0xec / 255.0, 0xf0 / 255.0, 0xf1 / 255.0};
constexpr double kGrey[3] = {0x9a / 255.0, 0xa5 / 255.0, 0xb1 / 255.0};
constexpr double kRed[3] = {0xe7 / 255.0, 0x4c / 255.0, 0x3c / 255.0};
// The windows' blue, which the labels on the wide buttons take as their background as well.
constexpr double kButtonBlue[3] = {0x61 / 255.0, 0xb9 / 255.0, 0xf9 / 255.0};
constexpr double kGreen[3] = {0x4a / 255.0, 0xd0 / 255.0, 0x9a / 255.0};

// The main window's outline: a rectangle with rounded corners.
void MainOutline(cairo_t* cr)
{
    RoundedRect(cr, 0, 0, 1024, 650, 14);
}

// The main window's background (1024 × 650): a light page with white cards behind the scores
// and the chart, and a grey bar behind the buttons.
void MainBackground(cairo_t* cr)
{
    MainOutline(cr);
    Colour(cr, kPage);
    cairo_fill(cr);
    Colour(cr, kCard);
    RoundedRect(cr, 29, 90, 476, 250, 8);
    cairo_fill(cr);
    RoundedRect(cr, 520, 90, 475, 250, 8);
    cairo_fill(cr);
    RoundedRect(cr, 29, 360, 966, 130, 8);
    cairo_fill(cr);
    Colour(cr, kLine);
    cairo_rectangle(cr, 29, 245, 476, 1);
    cairo_fill(cr);
    cairo_rectangle(cr, 350, 375, 1, 100);
    cairo_rectangle(cr, 672, 375, 1, 100);
    cairo_fill(cr);
    Colour(cr, kBar);
    cairo_rectangle(cr, 0, 560, 1024, 90);
    cairo_fill(cr);
    Colour(cr, kBlue);
    cairo_rectangle(cr, 0, 0, 1024, 6);
    cairo_fill(cr);
}

// A shape mask: exactly white outside the outline, black inside.
std::function<void(cairo_t*)> Mask(const std::function<void(cairo_t*)>& outline)
{
    return [outline](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        outline(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_fill(cr);
    };
}

// A wide button (220 × 50): a filled rounded rectangle; the window writes the label on it.
std::function<void(cairo_t*)> WideButton(const double (&fill)[3], bool outlined)
{
    return [&fill, outlined](cairo_t* cr) {
        RoundedRect(cr, 1, 1, 218, 48, 8);
        Colour(cr, fill);
        cairo_fill_preserve(cr);
        if (outlined) {
            Colour(cr, kSky);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
    };
}

// A round icon button (40 × 40) with a glyph drawn by draw in white.
std::function<void(cairo_t*)> RoundButton(const double (&fill)[3], const std::function<void(cairo_t*)>& glyph)
{
    return [&fill, glyph](cairo_t* cr) {
        Colour(cr, fill);
        cairo_arc(cr, 20, 20, 19, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        glyph(cr);
    };
}

void InfoGlyph(cairo_t* cr)
{
    cairo_arc(cr, 20, 11, 3, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_rectangle(cr, 17.5, 17, 5, 15);
    cairo_fill(cr);
}

void HelpGlyph(cairo_t* cr)
{
    Text(cr, "?", "DejaVu Sans Bold 26px", 12, 19);
}

void SettingsGlyph(cairo_t* cr)
{
    cairo_set_line_width(cr, 5);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        cairo_move_to(cr, 20 + 8 * std::cos(a), 20 + 8 * std::sin(a));
        cairo_line_to(cr, 20 + 13 * std::cos(a), 20 + 13 * std::sin(a));
    }
    cairo_stroke(cr);
    cairo_set_line_width(cr, 4);
    cairo_arc(cr, 20, 20, 8, 0, 2 * M_PI);
    cairo_stroke(cr);
}

// The exit button (45 × 45): a cross, on red when hovered.
std::function<void(cairo_t*)> ExitButton(bool hover)
{
    return [hover](cairo_t* cr) {
        if (hover) {
            Colour(cr, kRed);
            cairo_rectangle(cr, 0, 6, 45, 39);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
        } else {
            Colour(cr, kGrey);
        }
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 15, 18);
        cairo_line_to(cr, 30, 33);
        cairo_move_to(cr, 30, 18);
        cairo_line_to(cr, 15, 33);
        cairo_stroke(cr);
    };
}

// The energy-test badge (30 × 30): a lightning bolt on green.
void EnergyBadge(cairo_t* cr)
{
    Colour(cr, kGreen);
    cairo_arc(cr, 15, 15, 14, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 17, 4);
    cairo_line_to(cr, 8, 17);
    cairo_line_to(cr, 14, 17);
    cairo_line_to(cr, 12, 26);
    cairo_line_to(cr, 22, 12);
    cairo_line_to(cr, 16, 12);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The window's product logo (260 × 26): a small battery and the product's name.
void WindowLogo(cairo_t* cr)
{
    Colour(cr, kBlue);
    cairo_set_line_width(cr, 2);
    RoundedRect(cr, 2, 5, 30, 16, 3);
    cairo_stroke(cr);
    cairo_rectangle(cr, 32, 9, 3, 8);
    cairo_fill(cr);
    Colour(cr, kSky);
    cairo_rectangle(cr, 6, 9, 18, 8);
    cairo_fill(cr);
    Colour(cr, kNavy);
    Text(cr, "SORVANE 25", "DejaVu Sans Bold 19px", 44, 13);
}

// The about box's picture (513 × 385): the maker's mark and name on a blue field.
void MembersPicture(cairo_t* cr)
{
    Colour(cr, kNavy);
    cairo_paint(cr);
    Colour(cr, kBlue);
    cairo_arc(cr, 256, 160, 80, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 14);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 200, 175);
    cairo_curve_to(cr, 228, 115, 250, 115, 258, 160);
    cairo_curve_to(cr, 266, 205, 288, 205, 312, 145);
    cairo_stroke(cr);
    Text(cr, "HALVREN", "DejaVu Sans Bold 40px", 162, 300);
}

// The program's icon (32 × 32): a battery, grey while idle and green while a run goes on.
std::function<void(cairo_t*)> ProgramIcon(const double (&fill)[3])
{
    return [&fill](cairo_t* cr) {
        Colour(cr, kBlue);
        RoundedRect(cr, 1, 7, 26, 18, 3);
        cairo_fill(cr);
        cairo_rectangle(cr, 27, 12, 4, 8);
        cairo_fill(cr);
        Colour(cr, fill);
        cairo_rectangle(cr, 4, 10, 20, 12);
        cairo_fill(cr);
    };
}

// The status overlay's logo (40 × 40) and heading (150 × 20); the overlay keeps both hidden.
void HudLogo(cairo_t* cr)
{
    Colour(cr, kSky);
    cairo_arc(cr, 20, 20, 18, 0, 2 * M_PI);
    cairo_fill(cr);
}

void HudHeading(cairo_t* cr)
{
    Colour(cr, kSky);
    Text(cr, "SORVANE 25", "DejaVu Sans Bold 15px", 0, 10);
}

// The overlay's outline (340 wide, taller than the overlay ever is): its left edge slants, and
// exactly black marks what lies outside.
void HudOverlap(cairo_t* cr)
{
    cairo_set_source_rgb(cr, 0x62 / 255.0, 0x62 / 255.0, 0x62 / 255.0);
    cairo_paint(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 8, 0);
    cairo_line_to(cr, 0, 200);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The lightning drawn over the battery symbol while on mains power (10 × 40).
void HudBolt(cairo_t* cr)
{
    cairo_set_source_rgb(cr, 0x20 / 255.0, 0x20 / 255.0, 0x20 / 255.0);
    cairo_move_to(cr, 7, 2);
    cairo_line_to(cr, 1, 22);
    cairo_line_to(cr, 5, 22);
    cairo_line_to(cr, 3, 38);
    cairo_line_to(cr, 9, 16);
    cairo_line_to(cr, 5, 16);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The settings window's outline and background (1024 × 720): a white card on the light page
// behind the run settings, and one behind the system configuration, tall enough for all
// sixteen item rows.
void SettingsOutline(cairo_t* cr)
{
    RoundedRect(cr, 0, 0, 1024, 720, 14);
}

void SettingsBackground(cairo_t* cr)
{
    SettingsOutline(cr);
    Colour(cr, kPage);
    cairo_fill(cr);
    Colour(cr, kBlue);
    cairo_rectangle(cr, 0, 0, 1024, 6);
    cairo_fill(cr);
    Colour(cr, kCard);
    RoundedRect(cr, 29, 160, 440, 230, 8);
    cairo_fill(cr);
    RoundedRect(cr, 490, 100, 505, 612, 8);
    cairo_fill(cr);
}

// Back: an empty picture; the window writes the word on it.
void BackButton(cairo_t*)
{
}

// A toggle switch (56 × 30): a blue track with the knob right when on, grey with it left when off.
std::function<void(cairo_t*)> Toggle(bool on)
{
    return [on](cairo_t* cr) {
        Colour(cr, kCard);
        cairo_paint(cr);
        RoundedRect(cr, 3, 3, 50, 24, 12);
        if (on)
            Colour(cr, kButtonBlue);
        else
            Colour(cr, kLine);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_arc(cr, on ? 41 : 15, 15, 9, 0, 2 * M_PI);
        cairo_fill(cr);
    };
}

// A row of the settings window's item list without an item (50 × 27): nothing on the card.
void EmptyItemRow(cairo_t* cr)
{
    Colour(cr, kCard);
    cairo_paint(cr);
}

// A level tab of the item list (100 × 38, stretched by the window to the width of its word):
// white, with a thin grey line along the bottom, or a thick blue one when the level is chosen.
std::function<void(cairo_t*)> LevelTab(bool chosen)
{
    return [chosen](cairo_t* cr) {
        Colour(cr, kCard);
        cairo_paint(cr);
        if (chosen) {
            Colour(cr, kSky);
            cairo_rectangle(cr, 0, 34, 100, 4);
        } else {
            Colour(cr, kLine);
            cairo_rectangle(cr, 0, 36, 100, 2);
        }
        cairo_fill(cr);
    };
}

bool WindowPictures(const std::string& folder)
{
    for (const char* sub : {"/backgrounds", "/buttons"})
        mkdir((folder + sub).c_str(), 0755);
    bool ok = Write(folder + "/backgrounds/background.png", 1024, 650, MainBackground);
    ok &= Write(folder + "/backgrounds/background-crop.png", 1024, 650, Mask(MainOutline));
    ok &= Write(folder + "/buttons/run_btn.png", 220, 50, WideButton(kButtonBlue, false));
    ok &= Write(folder + "/buttons/results_btn.png", 220, 50, WideButton(kBar, true));
    ok &= Write(folder + "/buttons/view_pdf_btn.png", 220, 50, WideButton(kButtonBlue, false));
    ok &= Write(folder + "/buttons/info_btn_off.png", 40, 40, RoundButton(kGrey, InfoGlyph));
    ok &= Write(folder + "/buttons/info_btn_on.png", 40, 40, RoundButton(kButtonBlue, InfoGlyph));
    ok &= Write(folder + "/buttons/help_btn_off.png", 40, 40, RoundButton(kGrey, HelpGlyph));
    ok &= Write(folder + "/buttons/help_btn_on.png", 40, 40, RoundButton(kButtonBlue, HelpGlyph));
    ok &= Write(folder + "/buttons/settings_btn_off.png", 40, 40, RoundButton(kGrey, SettingsGlyph));
    ok &= Write(folder + "/buttons/settings_btn_on.png", 40, 40, RoundButton(kButtonBlue, SettingsGlyph));
    ok &= Write(folder + "/buttons/exit_btn_off.png", 45, 45, ExitButton(false));
    ok &= Write(folder + "/buttons/exit_btn_hover.png", 45, 45, ExitButton(true));
    ok &= Write(folder + "/buttons/energy_test_on.png", 30, 30, EnergyBadge);
    ok &= Write(folder + "/sv25_uilogo.png", 260, 26, WindowLogo);
    ok &= Write(folder + "/HalvrenMembers.png", 513, 385, MembersPicture);
    ok &= Write(folder + "/backgrounds/settings_background.png", 1024, 720, SettingsBackground);
    ok &= Write(folder + "/backgrounds/settings_background-crop.png", 1024, 720, Mask(SettingsOutline));
    ok &= Write(folder + "/buttons/back_button_img.png", 80, 30, BackButton);
    ok &= Write(folder + "/buttons/checkbox_selected.png", 56, 30, Toggle(true));
    ok &= Write(folder + "/buttons/checkbox_not_selected.png", 56, 30, Toggle(false));
    ok &= Write(folder + "/buttons/checkbox_empty.png", 50, 27, EmptyItemRow);
    ok &= Write(folder + "/buttons/system_config_header_selected.png", 100, 38, LevelTab(true));
    ok &= Write(folder + "/buttons/system_config_header_not_selected.png", 100, 38, LevelTab(false));
    ok &= Write(folder + "/hud-logo.png", 40, 40, HudLogo);
    ok &= Write(folder + "/SV_HUD_text.png", 150, 20, HudHeading);
    ok &= Write(folder + "/hud-overlap.png", 340, 200, HudOverlap);
    ok &= Write(folder + "/hud-bolt.png", 10, 40, HudBolt);
    return ok;
}

// The program's icons: idle and while a run goes on.
bool ProgramIcons(const std::string& folder)
{
    mkdir(folder.c_str(), 0755);
    bool ok = Write(folder + "/halvren_icon.png", 32, 32, ProgramIcon(kGrey));
    ok &= Write(folder + "/halvren_run_icon.png", 32, 32, ProgramIcon(kGreen));
    return ok;
}

// The row icons: a coloured disc with a white mark, readable at 24 pixels.
void Disc(cairo_t* cr, double r, double g, double b)
{
    cairo_set_source_rgb(cr, r, g, b);
    cairo_arc(cr, 12, 12, 11, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

void PassIcon(cairo_t* cr)
{
    Disc(cr, 0x04 / 255.0, 0xae / 255.0, 0x2e / 255.0);
    cairo_move_to(cr, 6.5, 12.5);
    cairo_line_to(cr, 10.5, 16.5);
    cairo_line_to(cr, 17.5, 8);
    cairo_stroke(cr);
}

void WarningIcon(cairo_t* cr)
{
    cairo_set_source_rgb(cr, 0xf2 / 255.0, 0xa9 / 255.0, 0x00 / 255.0);
    cairo_move_to(cr, 12, 1);
    cairo_line_to(cr, 23, 22);
    cairo_line_to(cr, 1, 22);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 12, 8);
    cairo_line_to(cr, 12, 14);
    cairo_stroke(cr);
    cairo_arc(cr, 12, 18.5, 1.6, 0, 2 * M_PI);
    cairo_fill(cr);
}

void FailIcon(cairo_t* cr)
{
    Disc(cr, 0xf1 / 255.0, 0x28 / 255.0, 0x28 / 255.0);
    cairo_move_to(cr, 8, 8);
    cairo_line_to(cr, 16, 16);
    cairo_move_to(cr, 16, 8);
    cairo_line_to(cr, 8, 16);
    cairo_stroke(cr);
}

// The maker's logo at the size the verification window shows it.
void SmallMakerLogo(cairo_t* cr)
{
    cairo_scale(cr, 0.25, 0.25);
    MakerLogo(cr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sorvane-pictures <Images folder>\n");
        return 2;
    }
    const std::string images = argv[1];
    const std::string folder = images + "/english";
    mkdir(folder.c_str(), 0755);
    bool ok = Write(folder + "/halvren_new.png", 476, 108, MakerLogo);
    ok &= Write(folder + "/Sorvane25.png", 420, 60, ProductLogo);
    ok &= Write(folder + "/core_mem_icon.png", 108, 108, CoreIcon);
    ok &= Write(folder + "/video_icon.png", 108, 108, VideoIcon);
    ok &= Write(folder + "/storage_icon.png", 108, 108, StorageIcon);
    ok &= Write(folder + "/battery_icon.png", 108, 108, BatteryIcon);
    ok &= Write(folder + "/os_icon.png", 108, 108, OsIcon);
    ok &= WindowPictures(folder);
    ok &= Write(folder + "/pass.png", 24, 24, PassIcon);
    ok &= Write(folder + "/warning.png", 24, 24, WarningIcon);
    ok &= Write(folder + "/fail.png", 24, 24, FailIcon);
    ok &= Write(folder + "/halvren.png", 119, 27, SmallMakerLogo);
    ok &= ProgramIcons(images + "/icons");
    return ok ? 0 : 1;
}
