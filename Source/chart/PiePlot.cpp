/*
 * Draws a pie of the dataset's first series. Slice colours come from the scheme, then the
 * dataset's category renderer, then grey, in that order. The legend's width is taken from the room
 * before the pie is centred in what remains.
 */
#include "chart/PiePlot.h"

#include <wx/defs.h>

#include <algorithm>
#include <cmath>

wxColour PiePlot::SliceColour(size_t category) const
{
    if (scheme_)
        return scheme_->GetColour(category);
    if (dataset_ && dataset_->GetCategoryRenderer() != nullptr)
        return dataset_->GetCategoryRenderer()->GetColour(category);
    return wxColour(160, 160, 160);
}

void PiePlot::DrawPlot(cairo_t* cr, const ChartRect& rect)
{
    if (!dataset_)
        return;
    const size_t count = dataset_->GetNames().size();
    Legend::Entries entries;
    for (size_t c = 0; c < count; ++c)
        entries.emplace_back(dataset_->GetNames()[c], SliceColour(c));

    // The room is inset 8 pixels per side. A legend takes its width plus an 8-pixel gap, and one
    // at the left pushes the pie right. For example, a 400 by 300 rect with a 100-wide legend
    // leaves 276 by 284, so the radius is 138.
    ChartRect room{rect.x + 8, rect.y + 8, rect.w - 16, rect.h - 16};
    if (legend_) {
        double w = 0;
        double h = 0;
        legend_->Size(cr, entries, w, h);
        room.w -= w + 8;
        if (legend_->GetHorizontalPosition() & wxLEFT)
            room.x += w + 8;
    }
    // Only finite positive values make slices; with none the pie stays empty.
    double total = 0;
    for (size_t c = 0; c < count; ++c) {
        const double v = dataset_->GetValue(0, c);
        if (std::isfinite(v) && v > 0)
            total += v;
    }
    const double radius = std::min(room.w, room.h) / 2;
    const double cx = room.x + room.w / 2;
    const double cy = room.y + room.h / 2;
    if (total > 0 && radius > 0) {
        // Slices start at the top and follow cairo's angle direction; fill_preserve keeps the path
        // so the outline can be stroked over it.
        double angle = -M_PI / 2;
        for (size_t c = 0; c < count; ++c) {
            const double v = dataset_->GetValue(0, c);
            if (!std::isfinite(v) || v <= 0)
                continue;
            const double sweep = 2 * M_PI * v / total;
            const wxColour colour = SliceColour(c);
            cairo_set_source_rgb(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0);
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, radius, angle, angle + sweep);
            cairo_close_path(cr);
            cairo_fill_preserve(cr);
            FillAreaDraw::Stroke(cr, outline_);
            angle += sweep;
        }
    }
    // Drawn last, over the pie, in the rect inset only horizontally.
    if (legend_)
        legend_->Draw(cr, ChartRect{rect.x + 8, rect.y, rect.w - 16, rect.h}, entries);
}
