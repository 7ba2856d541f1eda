#pragma once

#include "chart/CategorySimpleDataset.h"
#include "chart/ColorScheme.h"
#include "chart/Legend.h"
#include "chart/Plot.h"

#include <memory>

/// A pie of the first series of a category dataset: one slice per category in the colours
/// of the scheme, with a legend of the category names.
class PiePlot : public Plot {
public:
    void SetColorScheme(const ColorScheme& scheme) { scheme_ = std::make_unique<ColorScheme>(scheme); }
    void SetOutlinePen(const ChartPen& pen) { outline_ = pen; }
    /// Takes over the dataset.
    void SetDataset(CategorySimpleDataset* dataset) { dataset_.reset(dataset); }
    /// Takes over the legend.
    void SetLegend(Legend* legend) { legend_.reset(legend); }

protected:
    void DrawPlot(cairo_t* cr, const ChartRect& rect) override;

private:
    wxColour SliceColour(size_t category) const;

    std::unique_ptr<ColorScheme> scheme_;
    ChartPen outline_;
    std::unique_ptr<CategorySimpleDataset> dataset_;
    std::unique_ptr<Legend> legend_;
};
