/*
 * Both colours start as the same light grey, so every step is light grey until a caller assigns
 * one of them.
 */
#include "results/CustomLabelColourer.h"

namespace {

// The toolkit's stock light grey.
const wxColour kLightGrey(192, 192, 192);

}  // namespace

CustomLabelColourer::CustomLabelColourer() : oddColour(kLightGrey), evenColour(kLightGrey) {}

wxColour CustomLabelColourer::GetColour(int step)
{
    // step & 1 also marks negative odd steps as odd.
    return (step & 1) != 0 ? oddColour : evenColour;
}
