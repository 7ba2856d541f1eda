#pragma once

#include "chart/LabelColourer.h"

/// The report's colourer of a chart axis's grid lines: light grey at every step.
class CustomLabelColourer : public LabelColourer {
public:
    CustomLabelColourer();
    /// The colour for odd steps when the step is odd, else the colour for even steps.
    wxColour GetColour(int step) override;

    wxColour oddColour;
    wxColour evenColour;
};
