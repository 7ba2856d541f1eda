/*
 * Draws the chart: background over the whole rectangle, a bold centred title at the top of a
 * 5-pixel inset, then the plot in what remains.
 */
#include "chart/Chart.h"

#include "chart/ChartText.h"

void Chart::Draw(cairo_t* cr, const ChartRect& rect)
{
    if (background_)
        background_->Draw(cr, rect);
    ChartRect inner{rect.x + 5, rect.y + 5, rect.w - 10, rect.h - 10};
    if (!title_.empty()) {
        const ChartFont font{14, true};
        double w = 0;
        double h = 0;
        ChartText::Measure(cr, title_, font, w, h);
        ChartText::Draw(cr, title_, font, wxColour(0, 0, 0), rect.x + (rect.w - w) / 2, inner.y);
        // The title's height plus 5 pixels is taken from the top of the plot's room.
        inner.y += h + 5;
        inner.h -= h + 5;
    }
    if (plot_)
        plot_->Draw(cr, inner);
}
