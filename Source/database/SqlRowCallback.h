#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

/// Receives one result row: the caller's context, the number of columns, the column values and
/// the column names, all UTF-8 (a NULL value is a null pointer). Answers 0 to continue or
/// non-zero to stop the statement, which then fails with the library's abort code.
typedef int (*SqlRowCallback)(void* context, int columns, char** values, char** names);

// Shared row callbacks. Each reads column 0 of every row (NULL as an empty text) and answers 1
// for a row without columns. The single-value ones overwrite their target on every row, so the
// last row wins and a statement without rows leaves the caller's initial value.

/// Context int32_t*: the value read as a decimal integer.
int SqlGetInt(void* context, int columns, char** values, char** names);
/// Context int32_t*: as SqlGetInt.
int SqlGetLong(void* context, int columns, char** values, char** names);
/// Context double*: the value read as a decimal real with "." as decimal point.
int SqlGetDouble(void* context, int columns, char** values, char** names);
/// Context wxString*: the value.
int SqlGetString(void* context, int columns, char** values, char** names);
/// Context std::vector<int32_t>*: appends the value read as a decimal integer.
int SqlCollectInts(void* context, int columns, char** values, char** names);
/// Context std::vector<double>*: appends the value read as SqlGetDouble reads it.
int SqlCollectDoubles(void* context, int columns, char** values, char** names);
/// Context wxArrayString*: appends the value.
int SqlCollectStrings(void* context, int columns, char** values, char** names);

// Conversions of stored text, independent of the process locale (GTK sets the user's locale,
// under which the C library would read "0.07" as 0).

/// Leading blanks, an optional sign, then digits up to the first other character; no digits
/// give 0, values beyond 32 bits are clamped.
int32_t SqlTextToInt(const char* text);
/// Leading blanks, then a decimal real with "." as decimal point; no number gives 0.0.
double SqlTextToDouble(const char* text);
/// True exactly for "1" and "TRUE" (case-sensitive).
bool SqlTextIsTrue(const wxString& text);
/// The double as text in the C locale with 6 decimals ("%f"), for values written as text.
wxString SqlDoubleToText(double value);
