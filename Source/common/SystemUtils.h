#pragma once

// Free helpers over the process environment, the user's folders, file names, text tokens,
// the process list and top-level windows. They keep no state of their own.

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/string.h>
#include <wx/tokenzr.h>

#include <cstdint>
#include <string>

/// Replaces the %NAME% references of a path or command line by the variables' values
/// (names looked up in upper case); the first reference that names no variable ends it.
wxString ExpandEnvVars(wxString text);

/// The file name with its environment references expanded (see ExpandEnvVars).
wxFileName ExpandFileName(const wxFileName& name);

/// The current user's desktop folder, without a trailing separator.
wxString GetDesktopFolder();

/// The temporary folder ($TMPDIR, else /tmp), ending with "/".
wxString GetTempFolder();

/// A copy of the text without the characters a file name must not hold: * ? \ / : " < > |
wxString RemoveForbiddenChars(const wxString& text);

/// count lower-case hexadecimal digits drawn from the operating system's randomness;
/// empty when count is below 1.
wxString RandomHexString(int32_t count);

/// Creates a new, empty file of mode 0600 with a random name (prefix + digits + suffix) in the
/// user's private temporary folder, exclusively, so no other user can claim or redirect the
/// name; returns its full path, or an empty string on failure.
wxString CreateTempFile(const wxString& prefix = wxString(), const wxString& suffix = wxString());

/// The tokens of the text, in order, as the toolkit's string tokenizer gives them in the mode.
wxArrayString TokenizeString(const wxString& text, const wxString& delimiters,
                             wxStringTokenizerMode mode = wxTOKEN_DEFAULT);

/// The id of the lowest-numbered running process whose executable name equals the argument
/// exactly (case-sensitive), or 0.
uint32_t GetProcessIdByName(const std::wstring& executable);

/// Brings the top-level window whose title equals the text to the front, through the window
/// manager when there is one; false when there is no display or no such window.
bool BringWindowToFront(const wxString& title);
