/*
 * Draws the marker's vertical line with its pen, mapping its point from data values into the chart
 * area through the two axes.
 */
#include "results/CustomMarker.h"

#include "chart/FillAreaDraw.h"

void CustomMarker::SetPoint(double x, double y)
{
    this->x = x;
    this->y = y;
}

void CustomMarker::Draw(cairo_t* cr, const ChartRect& area, const Axis& horizontal, const Axis& vertical)
{
    if (!horizontal.IsVisible(x) || !vertical.IsVisible(y))
        return;
    // ToGraphics maps a data value into the pixel range that starts at area.x (area.y) and is
    // area.w (area.h) long.
    const double px = horizontal.ToGraphics(x, area.x, area.w);
    const double py = vertical.ToGraphics(y, area.y, area.h);
    cairo_move_to(cr, px, py);
    cairo_line_to(cr, px, area.Bottom());
    FillAreaDraw::Stroke(cr, pen);
}
