#pragma once

#include "chart/ChartTypes.h"

#include <cairo.h>

/// A background: a fill and a border around it (an invalid colour or a transparent pen is
/// not drawn).
class FillAreaDraw {
public:
    FillAreaDraw() = default;
    FillAreaDraw(const wxColour& border, const wxColour& fill);
    FillAreaDraw(const ChartPen& border, const wxColour& fill);

    void Draw(cairo_t* cr, const ChartRect& rect) const;
    const wxColour& GetFillColour() const { return fill_; }

    /// Strokes the current path of the context with the pen (nothing for a transparent pen).
    static void Stroke(cairo_t* cr, const ChartPen& pen);

private:
    ChartPen border_;
    wxColour fill_;
};
