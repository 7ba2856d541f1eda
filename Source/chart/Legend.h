#pragma once

#include "chart/ChartTypes.h"
#include "chart/FillAreaDraw.h"

#include <cairo.h>
#include <wx/string.h>

#include <memory>
#include <utility>
#include <vector>

/// A legend: a colour symbol and a name per entry, in a box at one side of the plot.
class Legend {
public:
    using Entries = std::vector<std::pair<wxString, wxColour>>;

    /// Placed at the vertical (wxTOP, wxCENTER, wxBOTTOM) and horizontal (wxLEFT, wxCENTER,
    /// wxRIGHT) position on the background (taken over), symbol and text gap pixels apart,
    /// margin pixels inside the box.
    Legend(int vertical, int horizontal, FillAreaDraw* background, double symbolTextGap, double margin);

    /// The box's size for the entries.
    void Size(cairo_t* cr, const Entries& entries, double& w, double& h) const;
    /// Draws the box for the entries inside the rectangle.
    void Draw(cairo_t* cr, const ChartRect& within, const Entries& entries) const;
    int GetHorizontalPosition() const { return horizontal_; }

private:
    int vertical_;
    int horizontal_;
    std::unique_ptr<FillAreaDraw> background_;
    double gap_;
    double margin_;
    ChartFont font_{9, false};
};
