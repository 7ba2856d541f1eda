#pragma once

#include <wx/string.h>

class wxWindow;

/// The text broken into lines no wider than the width in the window's font: at blanks, and
/// between the characters of Chinese and Japanese text, which puts no blanks between its words
/// (never before closing punctuation nor after opening punctuation). A word wider than the
/// width stays whole on its own line; the text's own line breaks stay.
wxString WrapText(const wxWindow* window, const wxString& text, int width);
