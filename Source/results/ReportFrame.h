#pragma once

// What every report page shares: the header and footer bands, spacer rows, the width that
// pages size their tables by, the folder of the report's pictures, and the one way outside
// text enters page markup.

#include "common/Xml2Node.h"

#include <wx/string.h>

namespace Results {

/// The header band that opens each report page: a light-blue strip with the maker's logo at
/// the left and the product logo at the right.
wxString BuildPageHeader(int projectId, double widthScale, bool forPdf);

/// The footer band that closes each report page: an empty light-blue strip.
wxString BuildPageFooter(int projectId, double widthScale, bool forPdf);

/// Appends count rows (none for 0 or less) to the parent, each one empty cell with the
/// bgcolor, then the colspan, given.
void AddColouredRow(Xml2Node parent, const wxString& colspan, const wxString& bgcolor, int count);

/// The report's content width times the scale: what a page sizes its tables by.
double GetPageWidth(double widthScale);

/// A width as pages write it: truncated toward zero, "%d".
wxString FormatWidth(double width);

/// The folder of the report's pictures: Images/<current language> of the install, or
/// Images/english when there is none for the language (or its name is not a plain lower-case
/// word, which could lead out of the folder).
wxString GetReportImageFolder();

/// Text from outside the program (names, translations, values) made safe to place in page
/// markup next to the pages' own "&nbsp;": "&", "<" and ">" escaped and control characters
/// that XML cannot carry dropped, so "R&D" prints as "R&D" and never empties a page.
wxString MarkupText(const wxString& text);

}  // namespace Results
