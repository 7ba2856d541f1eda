#include "chart/XYLineRenderer.h"

// Uses find rather than operator[], so an unknown series adds no map entry.
ChartPen XYLineRenderer::GetSeriePen(int serie) const
{
    const auto found = pens_.find(serie);
    return found == pens_.end() ? ChartPen() : found->second;
}
