/*
 * Measures and draws chart text through pango on a cairo context, building a fresh layout in each
 * call from the sans-serif family at the font's size and weight. Measure and Draw share
 * MakeLayout, so a size measured on a context and font matches what Draw puts there.
 */
#include "chart/ChartText.h"

#include <pango/pangocairo.h>

#include <cmath>

namespace {

// The caller owns the returned layout and must unref it.
PangoLayout* MakeLayout(cairo_t* cr, const wxString& text, const ChartFont& font)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, "Sans");
    pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // Pango takes sizes in PANGO_SCALE units per point, so 9 points become 9 * PANGO_SCALE.
    pango_font_description_set_size(description, static_cast<int>(font.size * PANGO_SCALE));
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    const wxScopedCharBuffer utf8 = text.utf8_str();
    // Passes the UTF-8 length in bytes, which is what pango counts.
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.length()));
    return layout;
}

}  // namespace

void ChartText::Measure(cairo_t* cr, const wxString& text, const ChartFont& font, double& w, double& h)
{
    PangoLayout* layout = MakeLayout(cr, text, font);
    int pw = 0;
    int ph = 0;
    pango_layout_get_pixel_size(layout, &pw, &ph);
    g_object_unref(layout);
    w = pw;
    h = ph;
}

void ChartText::Draw(cairo_t* cr, const wxString& text, const ChartFont& font, const wxColour& colour, double x,
                     double y, bool vertical)
{
    PangoLayout* layout = MakeLayout(cr, text, font);
    cairo_save(cr);
    cairo_set_source_rgb(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0);
    // The move comes before the rotation, so the text turns about (x, y).
    cairo_move_to(cr, x, y);
    if (vertical)
        cairo_rotate(cr, -M_PI / 2);
    // The layout is updated after the rotation so pango lays it out for the turned context.
    pango_cairo_update_layout(cr, layout);
    pango_cairo_show_layout(cr, layout);
    // Restoring undoes the colour and the rotation for later drawing.
    cairo_restore(cr);
    g_object_unref(layout);
}
