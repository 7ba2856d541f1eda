#include "harness/TimeoutMultiplier.h"

#include <wx/log.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

double TimeoutMultiplier::Get()
{
    const char* text = std::getenv("BENCHMARK_TIMEOUT_MULT");
    if (!text)
        return 1.0;
    // The leading number as the C library's conversion reads it (blanks and a "+" before it),
    // in the C locale whatever locale the desktop set.
    const char* begin = text + std::strspn(text, " \t\n\v\f\r");
    if (*begin == '+')
        ++begin;
    double value = 0.0;
    const auto [end, error] = std::from_chars(begin, begin + std::strlen(begin), value);
    if (error != std::errc() || end == begin || !(value > 0.0)) {
        wxLogWarning("%s: BENCHMARK_TIMEOUT_MULT \"%s\" does not begin with a positive number; 1.0 is used",
                     "TimeoutMultiplier::Get", wxString::FromUTF8(text));
        return 1.0;
    }
    return value;
}

int32_t TimeoutMultiplier::Scale(double milliseconds)
{
    const double product = std::trunc(milliseconds * Get());
    if (!(product >= 1.0))
        return 1;
    if (product >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(product);
}
