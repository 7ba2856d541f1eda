/*
 * Converts the text values that the library hands to row callbacks into numbers and strings,
 * always in the C locale, and supplies the shared callbacks that store column 0 of each row into a
 * caller's variable or container. Every callback takes its value through Cell and its number
 * through the SqlText conversions, which all share one C locale object.
 */
#include "database/SqlRowCallback.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

// The C locale as an object, so conversions ignore whatever locale the toolkit has set.
locale_t CLocale()
{
    // Created on the first call and kept for the life of the process, so every conversion reuses
    // the same locale object.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

const char* Cell(int columns, char** values)
{
    // A NULL value or an absent values array reads as an empty text, which the number conversions
    // turn into 0; the column count is not checked here, so each caller checks columns first.
    return values && values[0] ? values[0] : "";
}

}  // namespace

int32_t SqlTextToInt(const char* text)
{
    if (!text)
        return 0;
    errno = 0;
    // Parsed at 64 bits and then clamped: "5000000000" gives INT32_MAX (2147483647) and
    // "-5000000000" gives INT32_MIN.
    const long long value = strtoll_l(text, nullptr, 10, CLocale());
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

double SqlTextToDouble(const char* text)
{
    if (!text)
        return 0.0;
    return strtod_l(text, nullptr, CLocale());
}

bool SqlTextIsTrue(const wxString& text)
{
    return text == "1" || text == "TRUE";
}

wxString SqlDoubleToText(double value)
{
    char buffer[512];
    // uselocale switches only the calling thread's locale and the previous one is restored right
    // after formatting, so other threads never see the C locale; 0.07 becomes "0.070000".
    const locale_t previous = uselocale(CLocale());
    std::snprintf(buffer, sizeof buffer, "%f", value);
    uselocale(previous);
    return wxString::FromUTF8(buffer);
}

int SqlGetInt(void* context, int columns, char** values, char** names)
{
    // A row without columns answers 1, which stops the statement, and Exec then fails with the
    // abort code.
    if (columns < 1)
        return 1;
    *static_cast<int32_t*>(context) = SqlTextToInt(Cell(columns, values));
    return 0;
}

int SqlGetLong(void* context, int columns, char** values, char** names)
{
    return SqlGetInt(context, columns, values, names);
}

int SqlGetDouble(void* context, int columns, char** values, char** names)
{
    if (columns < 1)
        return 1;
    *static_cast<double*>(context) = SqlTextToDouble(Cell(columns, values));
    return 0;
}

int SqlGetString(void* context, int columns, char** values, char** names)
{
    if (columns < 1)
        return 1;
    *static_cast<wxString*>(context) = wxString::FromUTF8(Cell(columns, values));
    return 0;
}

int SqlCollectInts(void* context, int columns, char** values, char** names)
{
    if (columns < 1)
        return 1;
    static_cast<std::vector<int32_t>*>(context)->push_back(SqlTextToInt(Cell(columns, values)));
    return 0;
}

int SqlCollectDoubles(void* context, int columns, char** values, char** names)
{
    if (columns < 1)
        return 1;
    static_cast<std::vector<double>*>(context)->push_back(SqlTextToDouble(Cell(columns, values)));
    return 0;
}

int SqlCollectStrings(void* context, int columns, char** values, char** names)
{
    if (columns < 1)
        return 1;
    static_cast<wxArrayString*>(context)->Add(wxString::FromUTF8(Cell(columns, values)));
    return 0;
}
