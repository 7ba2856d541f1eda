/*
 * Draws one dataset's series as bars side by side, centred on each category of the horizontal axis
 * and rising or falling from the bar type's base on the vertical axis. It also lists each series
 * with its fill colour for the legend. AddDataset passes the category names to a category axis
 * only if one is already added, so the horizontal axis must come before the dataset.
 */
#include "chart/BarPlot.h"

#include "chart/CategoryAxis.h"

#include <cmath>

void BarPlot::AddDataset(CategorySimpleDataset* dataset)
{
    dataset_.reset(dataset);
    if (auto* categories = dynamic_cast<CategoryAxis*>(GetHorizontalAxis()))
        categories->SetCategories(dataset_->GetNames());
}

void BarPlot::DrawData(cairo_t* cr, const ChartRect& area, const Axis& horizontal, const Axis& vertical)
{
    if (!dataset_ || dataset_->GetBarRenderer() == nullptr)
        return;
    const BarRenderer& renderer = *dataset_->GetBarRenderer();
    const NormalBarType& type = renderer.GetBarType();
    const size_t series = dataset_->GetSerieCount();
    // Example: 3 series of width 10 with gap 2 make a group 3*10 + 2*2 = 34 pixels wide, so series
    // 1 starts at centre - 17 + 12 = centre - 5.
    const double group = series * type.GetBarWidth() + (series > 0 ? (series - 1) * type.GetSerieGap() : 0);
    const double base = vertical.ToGraphics(type.GetBase(), area.y, area.h);
    for (size_t c = 0; c < dataset_->GetNames().size(); ++c) {
        // On a category axis category c lies at value c, which is the centre of its group.
        const double centre = horizontal.ToGraphics(static_cast<double>(c), area.x, area.w);
        for (size_t s = 0; s < series; ++s) {
            const double value = dataset_->GetValue(s, c);
            // A bar without height is no bar (its border alone would draw a line).
            if (!std::isfinite(value) || value == type.GetBase())
                continue;
            const double top = vertical.ToGraphics(value, area.y, area.h);
            const double x = centre - group / 2 + s * (type.GetBarWidth() + type.GetSerieGap());
            // The lower of top and base with the absolute height lets a bar under the base hang
            // downwards.
            renderer.GetBarDraw(static_cast<int>(s))
                .Draw(cr, ChartRect{x, std::min(top, base), type.GetBarWidth(), std::fabs(base - top)});
        }
    }
}

Legend::Entries BarPlot::LegendEntries() const
{
    Legend::Entries entries;
    if (!dataset_ || dataset_->GetBarRenderer() == nullptr)
        return entries;
    for (size_t s = 0; s < dataset_->GetSerieCount(); ++s)
        entries.emplace_back(dataset_->GetSerieName(s),
                             dataset_->GetBarRenderer()->GetBarDraw(static_cast<int>(s)).GetFillColour());
    return entries;
}
