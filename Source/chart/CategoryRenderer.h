#pragma once

#include "chart/ColorScheme.h"

/// Colours the categories of a dataset (the slices of a pie) from a colour scheme.
class CategoryRenderer {
public:
    explicit CategoryRenderer(const ColorScheme& scheme) : scheme_(scheme) {}
    wxColour GetColour(size_t category) const { return scheme_.GetColour(category); }

private:
    ColorScheme scheme_;
};
