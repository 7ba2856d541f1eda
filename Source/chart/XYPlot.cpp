#include "chart/XYPlot.h"

// Draws each series as one path through the axes from its (x, y) pairs, then every marker on top.
// A trailing unpaired value is ignored.
void XYPlot::DrawData(cairo_t* cr, const ChartRect& area, const Axis& horizontal, const Axis& vertical)
{
    if (!dataset_)
        return;
    // Without a renderer on the dataset, a local default one gives every series the default pen.
    XYLineRenderer fallback;
    const XYLineRenderer& renderer = dataset_->GetRenderer() != nullptr ? *dataset_->GetRenderer() : fallback;
    for (size_t s = 0; s < dataset_->GetSerieCount(); ++s) {
        const std::vector<double>& points = dataset_->GetSerie(s);
        // Three points give i = 0, 2, 4: a move to the first point, then two line segments.
        for (size_t i = 0; i + 1 < points.size(); i += 2) {
            const double x = horizontal.ToGraphics(points[i], area.x, area.w);
            const double y = vertical.ToGraphics(points[i + 1], area.y, area.h);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        // A single point is a dot as wide as the line.
        if (points.size() == 2)
            cairo_rel_line_to(cr, 0, 0);
        FillAreaDraw::Stroke(cr, renderer.GetSeriePen(static_cast<int>(s)));
    }
    for (size_t m = 0; m < dataset_->GetMarkerCount(); ++m)
        dataset_->GetMarker(m)->Draw(cr, area, horizontal, vertical);
}
