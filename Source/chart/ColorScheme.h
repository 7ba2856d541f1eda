#pragma once

#include <wx/colour.h>

#include <vector>

/// The colours of a chart's categories, in order; colours repeat past the last one.
class ColorScheme {
public:
    ColorScheme(const wxColour* colours, size_t count) : colours_(colours, colours + count) {}
    /// The colour of category i; grey when there is none or it is not a valid colour.
    wxColour GetColour(size_t i) const;

private:
    std::vector<wxColour> colours_;
};
