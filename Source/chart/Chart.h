#pragma once

#include "chart/FillAreaDraw.h"
#include "chart/Plot.h"

#include <cairo.h>
#include <wx/string.h>

#include <memory>

/// A chart: a plot inside a frame with its background and an optional title.
class Chart {
public:
    /// Takes over the plot.
    Chart(Plot* plot, const wxString& title) : plot_(plot), title_(title) {}
    /// Takes over the background.
    void SetBackground(FillAreaDraw* background) { background_.reset(background); }
    Plot* GetPlot() const { return plot_.get(); }
    /// Draws the whole chart into the rectangle.
    void Draw(cairo_t* cr, const ChartRect& rect);

private:
    std::unique_ptr<Plot> plot_;
    wxString title_;
    std::unique_ptr<FillAreaDraw> background_;
};
