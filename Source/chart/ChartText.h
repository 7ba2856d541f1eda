#pragma once

#include "chart/ChartTypes.h"

#include <cairo.h>
#include <wx/string.h>

/// Text of the charts, measured and drawn with pango on the image's cairo context.
class ChartText {
public:
    /// Width and height of the text in pixels.
    static void Measure(cairo_t* cr, const wxString& text, const ChartFont& font, double& w, double& h);
    /// Draws the text with its top-left corner at (x, y); rotated by a quarter turn
    /// counter-clockwise when vertical (then (x, y) is the bottom-left corner of the turned text).
    static void Draw(cairo_t* cr, const wxString& text, const ChartFont& font, const wxColour& colour, double x,
                     double y, bool vertical = false);
};
