#pragma once

#include "chart/ChartTypes.h"

#include <map>

/// Draws each series of an XY dataset as a line through its points, without symbols.
class XYLineRenderer {
public:
    /// The pen of the series; series without one are drawn black, one pixel wide.
    void SetSeriePen(int serie, const ChartPen& pen) { pens_[serie] = pen; }
    ChartPen GetSeriePen(int serie) const;

private:
    std::map<int, ChartPen> pens_;
};
