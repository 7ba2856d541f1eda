#pragma once

#include "chart/Axis.h"
#include "chart/Legend.h"
#include "chart/Plot.h"

#include <memory>
#include <vector>

/// A plot with a vertical axis at the left, a horizontal axis at the bottom and the data
/// area between them: its background, grid lines and, over them, the dataset's drawing.
/// The one dataset is drawn with the first axis of each direction.
class AxisPlot : public Plot {
public:
    /// Takes over the axis.
    void AddAxis(Axis* axis);
    /// Grid lines of the vertical axes (across the data area at their labels) and of the
    /// horizontal ones.
    void SetDrawGrid(bool vertical, bool horizontal);
    /// Takes over the data area's background.
    void SetDataBackground(FillAreaDraw* background) { dataBackground_.reset(background); }
    /// Takes over the legend.
    void SetLegend(Legend* legend) { legend_.reset(legend); }
    /// Links the dataset to the vertical axis (the first of each direction serves here).
    void LinkDataVerticalAxis(int dataset, int axis) {}
    void LinkDataHorizontalAxis(int dataset, int axis) {}

    Axis* GetVerticalAxis() const;
    Axis* GetHorizontalAxis() const;
    /// The data area of the last drawing.
    const ChartRect& GetDataArea() const { return dataArea_; }

protected:
    void DrawPlot(cairo_t* cr, const ChartRect& rect) override;
    virtual void DrawData(cairo_t* cr, const ChartRect& area, const Axis& horizontal, const Axis& vertical) = 0;
    virtual Legend::Entries LegendEntries() const { return {}; }

private:
    std::vector<std::unique_ptr<Axis>> axes_;
    bool gridVertical_ = false;
    bool gridHorizontal_ = false;
    std::unique_ptr<FillAreaDraw> dataBackground_;
    std::unique_ptr<Legend> legend_;
    ChartRect dataArea_;
};
