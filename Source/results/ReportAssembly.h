#pragma once

// The report file: five page starts of fragments from the page builders, fonts for the
// interface language, the document's properties and protection, and the results document
// attached as "results.xml".

#include "results/PdfDoc.h"

#include <wx/filename.h>
#include <wx/arrstr.h>
#include <wx/string.h>

namespace Results {

/// Writes the project's report into pdfFile (a new file; an existing one is never replaced)
/// with xmlFile attached as "results.xml". False when the attachment is missing or the file
/// cannot be written; cause, when given, then receives why.
bool SavePDF(int projectId, const wxFileName& pdfFile, const wxFileName& xmlFile, wxString language,
             wxString* cause = nullptr);

/// Lays the project's report out on the document as the report file holds it: opens the
/// first page, registers the language's faces and writes the fragments of the five page
/// starts. The chart files the pages name stay until RemovePageFiles.
void WriteReportPages(PdfDoc& doc, int projectId, const wxString& language);

/// A page builder's fragment as the markup writer takes it: "&reg;" dropped, "&nbsp;" a
/// blank, any head element removed, and the declaration, the html and body tags and
/// cellspacing="0" taken out. Empty for a fragment that is not well-formed.
wxString ConvertFragment(const wxString& fragment);

/// A page builder, as the report assembles them.
using Builder = wxString (*)(int projectId, double scale, int flag);

/// The width in points of the widest word of the texts (words end at blanks and soft
/// hyphens) in the face the page is written in for the language: what a column of that page
/// needs so that no word is broken inside. 0 when the face cannot be read.
double GetWidestWord(Builder page, const wxString& language, const wxArrayString& texts, bool bold, double size);

/// The family the fragment of the given number (0 to 18) is written in for the language:
/// the maker's face or the language's face.
wxString GetFragmentFont(int fragment, const wxString& language);

}  // namespace Results
