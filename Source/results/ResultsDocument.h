#pragma once

// The signed results document: the machine-readable record of one finished project that a
// report carries as its attachment "results.xml".

#include <wx/string.h>

namespace Results {

/// The project's results document, signed with the install's signing key and formatted (UTF-8
/// declaration, two blanks per level); the empty string when it cannot be built or signed.
/// Every value from the database or the machine is literal text. Two calls for an unchanged
/// project give the same bytes.
wxString GenerateXML(int projectId);

/// True when the text is a results document whose signature matches its content under the
/// install's signing key: what a verifier of a report's attachment checks.
bool VerifyXML(const wxString& text);

}  // namespace Results
