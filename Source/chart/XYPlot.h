#pragma once

#include "chart/AxisPlot.h"
#include "chart/XYSimpleDataset.h"

/// An axis plot of XY line series with their markers.
class XYPlot : public AxisPlot {
public:
    /// Takes over the dataset.
    void AddDataset(XYSimpleDataset* dataset) { dataset_.reset(dataset); }
    XYSimpleDataset* GetDataset() const { return dataset_.get(); }

protected:
    void DrawData(cairo_t* cr, const ChartRect& area, const Axis& horizontal, const Axis& vertical) override;

private:
    std::unique_ptr<XYSimpleDataset> dataset_;
};
