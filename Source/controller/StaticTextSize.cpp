/*
 * Measures a label's current text in its current font and makes that its minimum size.
 */
#include "controller/StaticTextSize.h"

#include <wx/dcclient.h>
#include <wx/stattext.h>

wxSize StaticTextSize::Fit(wxStaticTextBase* label)
{
    wxClientDC dc(label);
    dc.SetFont(label->GetFont());
    wxCoord width = 0;
    wxCoord height = 0;
    dc.GetMultiLineTextExtent(label->GetLabel(), &width, &height);
    label->SetMinSize(wxSize(width, height));
    // Drops the cached best size so the next layout uses the new minimum.
    label->InvalidateBestSize();
    return wxSize(width, height);
}
