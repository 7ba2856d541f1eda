#pragma once

// A report-like document for the tests and the benchmark: the frame bands around pages of
// tables, nested tables, coloured rows and charts, written as the report writer writes its
// fragments.

#include "results/PdfDoc.h"

#include <wx/string.h>

#include <vector>

namespace reportsample {

/// A fragment as the report writer hands it to the markup writer: "&reg;" dropped, "&nbsp;"
/// a blank, the declaration, html and body tags and cellspacing="0" removed.
wxString Convert(const wxString& fragment);

/// Registers the install's faces as the report does and opens the first page.
void Prepare(PdfDoc& doc);

/// Writes pages report pages: each the header band, a results table (scores, nested table,
/// spans, outside text) or, where charts remain, a chart picture, and the footer band.
void WritePages(PdfDoc& doc, int pages, const std::vector<wxString>& charts);

}  // namespace reportsample
