/*
 * Sizes and draws a legend: one row per entry with a square swatch of its colour and its name, in
 * a box aligned within a rectangle by the wx alignment flags. AxisPlot calls Size to reserve room
 * and Draw calls it again, so both rely on the same font, gap and margin.
 */
#include "chart/Legend.h"

#include "chart/ChartText.h"

#include <wx/defs.h>

#include <algorithm>

Legend::Legend(int vertical, int horizontal, FillAreaDraw* background, double symbolTextGap, double margin)
    : vertical_(vertical), horizontal_(horizontal), background_(background), gap_(symbolTextGap), margin_(margin)
{
}

void Legend::Size(cairo_t* cr, const Entries& entries, double& w, double& h) const
{
    w = 0;
    h = 0;
    for (const auto& entry : entries) {
        double tw = 0;
        double th = 0;
        ChartText::Measure(cr, entry.first, font_, tw, th);
        // A row is a square as tall as its text, the gap, then the text, with 2 pixels between
        // rows; two 12-pixel rows with margin 4 give height 2*14 + 8 = 36.
        w = std::max(w, th + gap_ + tw);
        h += th + 2;
    }
    w += 2 * margin_;
    h += 2 * margin_;
}

void Legend::Draw(cairo_t* cr, const ChartRect& within, const Entries& entries) const
{
    if (entries.empty())
        return;
    double w = 0;
    double h = 0;
    Size(cr, entries, w, h);
    ChartRect box{within.x, within.y, w, h};
    // wxRIGHT wins over wxLEFT and neither flag centres the box; wxBOTTOM and wxTOP behave the
    // same way.
    if (horizontal_ & wxRIGHT)
        box.x = within.Right() - w;
    else if (!(horizontal_ & wxLEFT))
        box.x = within.x + (within.w - w) / 2;
    if (vertical_ & wxBOTTOM)
        box.y = within.Bottom() - h;
    else if (!(vertical_ & wxTOP))
        box.y = within.y + (within.h - h) / 2;
    if (background_)
        background_->Draw(cr, box);
    double y = box.y + margin_;
    for (const auto& entry : entries) {
        double tw = 0;
        double th = 0;
        ChartText::Measure(cr, entry.first, font_, tw, th);
        // An invalid entry colour draws a grey swatch.
        const wxColour& c = entry.second.IsOk() ? entry.second : wxColour(160, 160, 160);
        cairo_set_source_rgb(cr, c.Red() / 255.0, c.Green() / 255.0, c.Blue() / 255.0);
        // The swatch sits 2 pixels inside a text-high square, leaving th - 4 on each side.
        cairo_rectangle(cr, box.x + margin_ + 2, y + 2, th - 4, th - 4);
        cairo_fill(cr);
        ChartText::Draw(cr, entry.first, font_, wxColour(0, 0, 0), box.x + margin_ + th + gap_, y);
        y += th + 2;
    }
}
