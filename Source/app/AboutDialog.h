#pragma once

// The about box: the maker's members picture over two centred lines, the product with its
// version and the maker's notice. Always 513 × 560 pixels; closed by its close box.

#include <wx/dialog.h>

class AboutDialog : public wxDialog {
public:
    AboutDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);
};
