#pragma once

#include <wx/file.h>
#include <wx/strconv.h>
#include <wx/string.h>

/// Writes the text to the open file as bytes of the given conversion (the CSV export passes
/// UTF-8), without a terminator; true when every byte was written. A text that the conversion
/// cannot convert writes nothing and answers false.
bool WriteStringToFile(wxFile& file, const wxString& text, const wxMBConv& conv);
