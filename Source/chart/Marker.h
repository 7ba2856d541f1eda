#pragma once

#include "chart/Axis.h"
#include "chart/ChartTypes.h"

#include <cairo.h>

/// Something drawn over a dataset's data area with the axes linked to that dataset.
class Marker {
public:
    virtual ~Marker() = default;
    virtual void Draw(cairo_t* cr, const ChartRect& area, const Axis& horizontal, const Axis& vertical) = 0;
};
