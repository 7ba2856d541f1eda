/*
 * Turns label steps into evenly spaced values between fixed bounds, formatted whole or with two
 * decimals.
 */
#include "chart/NumberAxis.h"

#include <cmath>

void NumberAxis::SetFixedBounds(double min, double max)
{
    min_ = min;
    max_ = max;
}

double NumberAxis::GetLabelValue(int step) const
{
    if (labelCount_ <= 1)
        return min_;
    // With bounds 0 to 100 and five labels, step 2 gives 50.
    return min_ + step * (max_ - min_) / (labelCount_ - 1);
}

wxString NumberAxis::GetLabel(int step) const
{
    const double value = GetLabelValue(step);
    if (integers_)
        return wxString::Format("%lld", static_cast<long long>(std::llround(value)));
    return wxString::FromCDouble(value, 2);
}
