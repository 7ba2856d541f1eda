#pragma once

// Plain values that the chart classes share: rectangles in pixels, pens and fonts.

#include <wx/colour.h>

/// A rectangle in pixels of the image.
struct ChartRect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    double Right() const { return x + w; }
    double Bottom() const { return y + h; }
};

/// How a line is stroked.
enum class ChartPenStyle { Solid, ShortDash, Transparent };

/// The colour, width and style of a line.
struct ChartPen {
    wxColour colour = wxColour(0, 0, 0);
    double width = 1;
    ChartPenStyle style = ChartPenStyle::Solid;
};

/// A font of the default sans-serif family, size in points.
struct ChartFont {
    double size = 10;
    bool bold = false;
};

/// Where an axis stands beside the data area.
enum AxisLocation { AXIS_LEFT, AXIS_BOTTOM };
