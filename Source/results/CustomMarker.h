#pragma once

#include "chart/Marker.h"

/// A vertical line from a point of the data straight down to the bottom of the data area,
/// drawn only when both axes show the point.
class CustomMarker : public Marker {
public:
    explicit CustomMarker(const ChartPen& pen) : pen(pen) {}
    void SetPoint(double x, double y);
    void Draw(cairo_t* cr, const ChartRect& area, const Axis& horizontal, const Axis& vertical) override;

    ChartPen pen;
    double x = 0;
    double y = 0;
};
