#pragma once

#include <wx/colour.h>

/// Chooses the colour of an axis's grid line at each label step (0, 1, 2, ...).
class LabelColourer {
public:
    virtual ~LabelColourer() = default;
    virtual wxColour GetColour(int step) = 0;
};
