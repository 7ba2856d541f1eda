/*
 * Picks category colours cyclically: index 5 of 3 colours gives colour 2.
 */
#include "chart/ColorScheme.h"

wxColour ColorScheme::GetColour(size_t i) const
{
    if (colours_.empty() || !colours_[i % colours_.size()].IsOk())
        return wxColour(160, 160, 160);
    return colours_[i % colours_.size()];
}
