#pragma once

#include "chart/ChartTypes.h"
#include "chart/LabelColourer.h"

#include <cairo.h>
#include <wx/string.h>

#include <memory>

/// An axis beside the data area: its value range, labels at steps, title, fonts and colours,
/// the line along the data area and the grid lines across it. Values map onto the data area
/// between two margins in pixels (at the low and at the high end of the range).
class Axis {
public:
    explicit Axis(AxisLocation location);
    virtual ~Axis();

    AxisLocation GetLocation() const { return location_; }
    bool IsVertical() const { return location_ == AXIS_LEFT; }

    void SetMargins(double atMin, double atMax);
    void SetTitle(const wxString& title) { title_ = title; }
    /// Titles stand centred along their axis whatever is asked.
    void SetTitleLocation(int) {}
    void SetTitleColour(const wxColour& colour) { titleColour_ = colour; }
    void SetTitleFont(const ChartFont& font) { titleFont_ = font; }
    void SetLabelTextColour(const wxColour& colour) { labelColour_ = colour; }
    void SetLabelTextFont(const ChartFont& font) { labelFont_ = font; }
    /// The pen of the axis line along the data area.
    void SetLabelPen(const ChartPen& pen) { labelPen_ = pen; }
    /// Takes over the colourer of the grid lines.
    void SetLabelColourer(LabelColourer* colourer) { colourer_.reset(colourer); }
    LabelColourer* GetLabelColourer() const { return colourer_.get(); }
    const wxColour& GetLabelTextColour() const { return labelColour_; }
    const ChartFont& GetLabelTextFont() const { return labelFont_; }
    const ChartFont& GetTitleFont() const { return titleFont_; }

    virtual double GetMin() const = 0;
    virtual double GetMax() const = 0;
    virtual int GetLabelCount() const = 0;
    virtual double GetLabelValue(int step) const = 0;
    virtual wxString GetLabel(int step) const = 0;

    /// The pixel of the value along the data area that starts at start and is length long
    /// (upwards for a vertical axis). An empty range puts every value at its low end.
    double ToGraphics(double value, double start, double length) const;
    /// True when the value lies within the range.
    bool IsVisible(double value) const;

    /// Pixels that the labels and the title need beside the data area.
    double GetExtent(cairo_t* cr) const;
    /// Draws the axis line, the labels and the title beside the data area.
    void Draw(cairo_t* cr, const ChartRect& area) const;
    /// Draws a grid line across the data area at every label step.
    void DrawGrid(cairo_t* cr, const ChartRect& area) const;

private:
    // The pixel of the value along this axis over the data area.
    double Position(double value, const ChartRect& area) const;

    AxisLocation location_;
    double marginMin_ = 0;
    double marginMax_ = 0;
    wxString title_;
    wxColour titleColour_ = wxColour(0, 0, 0);
    ChartFont titleFont_{10, false};
    wxColour labelColour_ = wxColour(0, 0, 0);
    ChartFont labelFont_{9, false};
    ChartPen labelPen_;
    std::unique_ptr<LabelColourer> colourer_;
};
