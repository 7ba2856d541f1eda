#pragma once

#include "chart/ChartTypes.h"
#include "chart/FillAreaDraw.h"

#include <cairo.h>

#include <memory>

/// What a chart shows inside its frame: the base of the axis plots and the pie.
class Plot {
public:
    virtual ~Plot() = default;
    /// Takes over the plot's background.
    void SetBackground(FillAreaDraw* background) { background_.reset(background); }
    /// Draws the background, then the plot itself.
    void Draw(cairo_t* cr, const ChartRect& rect);

protected:
    virtual void DrawPlot(cairo_t* cr, const ChartRect& rect) = 0;

private:
    std::unique_ptr<FillAreaDraw> background_;
};
