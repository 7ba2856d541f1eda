#pragma once

#include "chart/AxisPlot.h"
#include "chart/CategorySimpleDataset.h"

/// An axis plot of grouped bars: one group per category, one bar per series.
class BarPlot : public AxisPlot {
public:
    /// Takes over the dataset; a category axis of the plot takes its category names.
    void AddDataset(CategorySimpleDataset* dataset);

protected:
    void DrawData(cairo_t* cr, const ChartRect& area, const Axis& horizontal, const Axis& vertical) override;
    Legend::Entries LegendEntries() const override;

private:
    std::unique_ptr<CategorySimpleDataset> dataset_;
};
