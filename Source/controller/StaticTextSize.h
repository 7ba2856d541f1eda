#pragma once

#include <wx/gdicmn.h>

class wxStaticTextBase;

/// GTK measures a label with the font it had when it was first styled, so a label whose font
/// or text changed may report a best size too small for what it shows. This sets the label's
/// minimum size to its text (line breaks included) measured in its current font.
class StaticTextSize {
public:
    /// Sets and answers the label's minimum size.
    static wxSize Fit(wxStaticTextBase* label);
};
