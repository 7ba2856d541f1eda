#include "chart/Plot.h"

// The background stays outside save/restore; state changes made inside DrawPlot never leak out.
void Plot::Draw(cairo_t* cr, const ChartRect& rect)
{
    if (background_)
        background_->Draw(cr, rect);
    cairo_save(cr);
    DrawPlot(cr, rect);
    cairo_restore(cr);
}
