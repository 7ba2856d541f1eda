/*
 * Fills and borders rectangles and strokes paths on cairo. A pen that is transparent, invalid, of
 * alpha 0 or of no width only discards the path, and any other alpha is drawn opaque.
 */
#include "chart/FillAreaDraw.h"

FillAreaDraw::FillAreaDraw(const wxColour& border, const wxColour& fill) : fill_(fill)
{
    border_.colour = border;
}

FillAreaDraw::FillAreaDraw(const ChartPen& border, const wxColour& fill) : border_(border), fill_(fill) {}

void FillAreaDraw::Stroke(cairo_t* cr, const ChartPen& pen)
{
    // The path is cleared even when nothing is drawn, so it does not join the next path the caller
    // builds.
    if (pen.style == ChartPenStyle::Transparent || !pen.colour.IsOk() || pen.colour.Alpha() == 0 || pen.width <= 0) {
        cairo_new_path(cr);
        return;
    }
    cairo_save(cr);
    cairo_set_source_rgb(cr, pen.colour.Red() / 255.0, pen.colour.Green() / 255.0, pen.colour.Blue() / 255.0);
    cairo_set_line_width(cr, pen.width);
    if (pen.style == ChartPenStyle::ShortDash) {
        // A width-1 pen gives dashes of 5 on and 4 off.
        const double dashes[2] = {3 * pen.width + 2, 2 * pen.width + 2};
        cairo_set_dash(cr, dashes, 2, 0);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    } else {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void FillAreaDraw::Draw(cairo_t* cr, const ChartRect& rect) const
{
    if (fill_.IsOk() && fill_.Alpha() != 0) {
        cairo_set_source_rgb(cr, fill_.Red() / 255.0, fill_.Green() / 255.0, fill_.Blue() / 255.0);
        cairo_rectangle(cr, rect.x, rect.y, rect.w, rect.h);
        cairo_fill(cr);
    }
    // The border is inset half a pixel, so a one-pixel pen lies inside the rectangle on whole
    // pixels.
    cairo_rectangle(cr, rect.x + 0.5, rect.y + 0.5, rect.w - 1, rect.h - 1);
    Stroke(cr, border_);
}
