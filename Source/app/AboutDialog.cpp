#include "app/AboutDialog.h"

#include "app/PictureFolder.h"
#include "app/wxImagePanel.h"
#include "database/Benchmark.h"
#include "database/DatabaseKeys.h"
#include "database/Language.h"

#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

using Product = DatabaseKeys::Product;

AboutDialog::AboutDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    // A handler is added only when none is registered yet, so opening the dialog again does not
    // register duplicate PNG or JPEG handlers.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr)
        wxImage::AddHandler(new wxJPEGHandler);
    // Equal minimum and maximum hints keep the dialog at 513 × 560, so it cannot be resized.
    SetSizeHints(wxSize(513, 560), wxSize(513, 560));
    SetForegroundColour(wxColour(255, 255, 255));
    SetBackgroundColour(wxColour(255, 255, 255));
    const wxIcon icon = PictureFolder::Icon("HALVREN_ICON");
    if (icon.IsOk())
        SetIcon(icon);

    // The picture is taken from the current language's folder, so it follows the interface
    // language.
    auto* picture = new wxImagePanel(this, wxID_ANY, PictureFolder::Language() + "/HalvrenMembers.png",
                                     wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    picture->SetSize(513, 385);
    picture->SetMinSize(wxSize(513, 385));

    const wxString lines[2] = {
        wxString::Format("%s %s %s", Benchmark::GetValue(Product::BenchmarkName), Language::Translate("Version"),
                         Benchmark::GetValue(Product::Version)),
        // The line is a text of its own: Chinese and Japanese end their sentence with their own
        // full stop.
        wxString::Format(Language::Translate(L"\u00A9 %s. %s."), Benchmark::GetValue(Product::Company),
                         Language::Translate("All rights reserved")),
    };

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* pictureSizer = new wxBoxSizer(wxVERTICAL);
    pictureSizer->Add(picture, 1, wxEXPAND | wxALL, 5);
    auto* textSizer = new wxBoxSizer(wxVERTICAL);
    textSizer->AddSpacer(10);
    for (const wxString& line : lines) {
        // 15 pixels would cut the descenders of this font: the line takes its text's height.
        auto* text = new wxStaticText(this, wxID_ANY, line, wxDefaultPosition, wxSize(513, -1),
                                      wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE, "staticText");
        // The dialog's white foreground would otherwise make the text white on white.
        text->SetForegroundColour(wxColour(0, 0, 0));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(text, 1, wxEXPAND | wxALL, 2);
        textSizer->Add(row);
    }
    textSizer->AddSpacer(15);
    top->Add(pictureSizer);
    top->Add(textSizer);
    SetSizer(top);
    // Fit sizes the dialog to what the sizers need, within the fixed hints.
    top->Fit(this);
}
