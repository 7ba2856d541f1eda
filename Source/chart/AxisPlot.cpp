/*
 * Lays out an axis plot inside the given rectangle and draws it: padding first, then room for the
 * legend, then the axes' extents, leaving the data area that the subclass's DrawData receives. The
 * first vertical and the first horizontal axis, in the order they were added, serve as the plot's
 * axes. Layers go background, grid, axes, clipped data and legend, so later ones cover earlier
 * ones.
 */
#include "chart/AxisPlot.h"

#include <wx/defs.h>

namespace {

// Padding around the plot, also kept between the legend and the axes.
constexpr double kPad = 8;

}  // namespace

void AxisPlot::AddAxis(Axis* axis)
{
    axes_.emplace_back(axis);
}

void AxisPlot::SetDrawGrid(bool vertical, bool horizontal)
{
    gridVertical_ = vertical;
    gridHorizontal_ = horizontal;
}

Axis* AxisPlot::GetVerticalAxis() const
{
    for (const auto& axis : axes_)
        if (axis->IsVertical())
            return axis.get();
    return nullptr;
}

Axis* AxisPlot::GetHorizontalAxis() const
{
    for (const auto& axis : axes_)
        if (!axis->IsVertical())
            return axis.get();
    return nullptr;
}

void AxisPlot::DrawPlot(cairo_t* cr, const ChartRect& rect)
{
    Axis* vertical = GetVerticalAxis();
    Axis* horizontal = GetHorizontalAxis();
    ChartRect room{rect.x + kPad, rect.y + kPad, rect.w - 2 * kPad, rect.h - 2 * kPad};
    const Legend::Entries entries = LegendEntries();
    double legendW = 0;
    double legendH = 0;
    if (legend_ && !entries.empty()) {
        legend_->Size(cr, entries, legendW, legendH);
        // Only the legend's width is taken from the room: at the right, or at the left when it is
        // placed there.
        room.w -= legendW + kPad;
        if (legend_->GetHorizontalPosition() & wxLEFT)
            room.x += legendW + kPad;
    }
    // A direction without an axis reserves no room.
    const double left = vertical != nullptr ? vertical->GetExtent(cr) : 0;
    const double bottom = horizontal != nullptr ? horizontal->GetExtent(cr) : 0;
    dataArea_ = ChartRect{room.x + left, room.y, room.w - left, room.h - bottom};
    // A data area under one pixel draws nothing further, not even its background, though dataArea_
    // keeps the computed value.
    if (dataArea_.w < 1 || dataArea_.h < 1)
        return;

    if (dataBackground_)
        dataBackground_->Draw(cr, dataArea_);
    for (const auto& axis : axes_)
        if ((axis->IsVertical() && gridVertical_) || (!axis->IsVertical() && gridHorizontal_))
            axis->DrawGrid(cr, dataArea_);
    for (const auto& axis : axes_)
        axis->Draw(cr, dataArea_);
    // Data needs both axes; the clip reaches two pixels past the data area on every side, so
    // drawing at the edges may spill that far.
    if (vertical != nullptr && horizontal != nullptr) {
        cairo_save(cr);
        cairo_rectangle(cr, dataArea_.x - 2, dataArea_.y - 2, dataArea_.w + 4, dataArea_.h + 4);
        cairo_clip(cr);
        DrawData(cr, dataArea_, *horizontal, *vertical);
        cairo_restore(cr);
    }
    if (legend_ && !entries.empty()) {
        // The legend aligns within the whole rectangle less the horizontal padding, not within the
        // reduced room.
        ChartRect within = rect;
        within.x += kPad;
        within.w -= 2 * kPad;
        legend_->Draw(cr, within, entries);
    }
}
