#pragma once

// The pixels of a PNG file read back, for probing what a chart drew where.

#include <cairo.h>
#include <wx/colour.h>
#include <wx/string.h>

class PngProbe {
public:
    explicit PngProbe(const wxString& path);
    ~PngProbe();
    PngProbe(const PngProbe&) = delete;
    PngProbe& operator=(const PngProbe&) = delete;

    bool Ok() const;
    int Width() const;
    int Height() const;
    /// The colour at the pixel; invalid outside the picture.
    wxColour At(double x, double y) const;
    /// True when a pixel of the colour lies within radius pixels of (x, y).
    bool Near(double x, double y, const wxColour& colour, int radius = 3) const;

private:
    cairo_surface_t* surface_;
};
