/*
 * A modal form collects the name, company, e-mail and notes that go with a results submission, and
 * heads them with a notice saying what leaves the machine and for which server. The constructor
 * builds the whole layout once through BuildForm. Validate checks the fields in a fixed order,
 * stops at the first problem and tells it in a warning box. The free helpers in the unnamed
 * namespace hold those rules: what counts as blank, which characters are control characters, and
 * what the upload cannot carry.
 */
#include "app/SubmitForm.h"

#include "app/TextWrap.h"
#include "app/UploadProtocol.h"
#include "database/Language.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxBEGIN_EVENT_TABLE(SubmitForm, wxDialog)
wxEND_EVENT_TABLE()

namespace {

void Warn(const wxString& text)
{
    wxMessageBox(text, Language::Translate("Submit warning"), wxOK | wxICON_EXCLAMATION, nullptr);
}

// Only space, tab and carriage return count as blank: a line feed is something.
bool IsBlank(const wxString& text)
{
    for (wxUniChar c : text)
        if (c != ' ' && c != '\t' && c != '\r')
            return false;
    return true;
}

// C0 controls, DEL and the C1 range 0x80–0x9f. A tab (0x09) counts here, so "A\tB" in Company
// passes IsBlank but is refused by Problem.
bool IsControl(wxUniChar c)
{
    const wxUint32 code = c.GetValue();
    return code < 0x20 || (code >= 0x7f && code <= 0x9f);
}

// Why the value cannot be sent, or empty. The server gets the values as typed, so what it
// cannot store, show or tell apart from the form's own structure is refused here.
wxString Problem(const wxString& englishLabel, const wxString& value, size_t maxLength, bool lineBreaks)
{
    const wxString label = Language::Translate(englishLabel);
    if (value.length() > maxLength)
        return wxString::Format(Language::Translate("%s is too long: at most %zu characters."), label, maxLength);
    for (wxUniChar c : value)
        if (IsControl(c) && !(lineBreaks && (c == '\n' || c == '\r')))
            return wxString::Format(Language::Translate(lineBreaks
                                                            ? "%s may hold line breaks but no other control characters."
                                                            : "%s may not hold control characters or line breaks."),
                                    label);
    // The check runs on the UTF-8 form that is sent, and the message shows the boundary text
    // itself.
    if (!UploadProtocol::CanCarry(value.utf8_string()))
        return wxString::Format(Language::Translate("%s may not hold the text \"%s\"."), label,
                                UploadProtocol::Boundary);
    return wxString();
}

}  // namespace

SubmitForm::SubmitForm(wxWindow* parent, const wxString& server)
    : wxDialog(parent, wxID_ANY, Language::Translate("Submit"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog"),
      m_server(server), m_name(nullptr), m_company(nullptr), m_email(nullptr), m_notes(nullptr)
{
    BuildForm();
}

// With no server given, a sentence without a server name is used, because the server comes from
// the product settings.
wxString SubmitForm::Notice(const wxString& server)
{
    // The report carries the machine's description (serial numbers and network addresses among
    // it): whoever submits should know before anything leaves the machine.
    // Two whole sentences, so that each language can word where the results go.
    if (server.empty())
        return Language::Translate("Submit sends the PDF report of the last project, with its signed results and "
                                   "this machine's description inside, together with the details below, to the "
                                   "results server of the product settings over an encrypted connection (HTTPS).");
    return wxString::Format(Language::Translate("Submit sends the PDF report of the last project, with its signed "
                                                "results and this machine's description inside, together with the "
                                                "details below, to the results server %s over an encrypted "
                                                "connection (HTTPS)."),
                            server);
}

void SubmitForm::BuildForm()
{
    auto* group = new wxStaticBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, "groupBox");
    auto label = [this](const wxString& text) {
        return new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    };
    auto field = [this](long style) {
        return new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(260, -1), style,
                              wxDefaultValidator, "text");
    };
    // The label is made empty first so that WrapText can work on the control itself when it wraps
    // the notice to NoticeWidth.
    m_notice = label(wxEmptyString);
    m_notice->SetLabel(WrapText(m_notice, Notice(m_server), NoticeWidth));
    wxStaticText* nameLabel = label(Language::Translate("Name"));
    m_name = field(0);
    wxStaticText* companyLabel = label(Language::Translate("Company"));
    m_company = field(0);
    wxStaticText* emailLabel = label(Language::Translate("E-mail"));
    m_email = field(0);
    wxStaticText* notesLabel = label(Language::Translate("Notes"));
    m_notes = field(wxTE_MULTILINE);
    auto* submit = new wxButton(this, wxID_OK, Language::Translate("Submit"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    auto* cancel = new wxButton(this, wxID_CANCEL, Language::Translate("Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");

    // The toolkit refuses an alignment beside wxEXPAND, which fills the cell anyway.
    auto* grid = new wxFlexGridSizer(1, 0, 0);
    grid->AddGrowableCol(0);
    grid->Add(nameLabel, 0, wxEXPAND | wxALL, 3);
    grid->Add(m_name, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);
    grid->Add(companyLabel, 0, wxEXPAND | wxALL, 3);
    grid->Add(m_company, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);
    grid->Add(emailLabel, 0, wxEXPAND | wxALL, 3);
    grid->Add(m_email, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);
    grid->Add(notesLabel, 0, wxEXPAND | wxALL, 3);

    auto* groupSizer = new wxStaticBoxSizer(group, wxVERTICAL);
    groupSizer->Add(grid, 1, wxEXPAND | wxALL, 3);
    // Notes sits outside the grid with proportion 1, so it takes the group's extra height.
    groupSizer->Add(m_notes, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(submit, 0, wxRIGHT, 10);
    buttons->Add(cancel);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_notice, 0, wxLEFT | wxRIGHT | wxTOP, 13);
    top->Add(groupSizer, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizer(top);
    // The fitted size becomes the minimum, and the maximum fixes only the height (-1 leaves the
    // width open), so the person can only widen the dialog.
    top->Fit(this);
    const wxSize fitted = GetSize();
    SetMinSize(fitted);
    SetMaxSize(wxSize(-1, fitted.GetHeight()));
    m_name->SetFocus();
}

bool SubmitForm::Validate()
{
    // Only name and company are required. E-mail and notes may be empty, but when they are filled
    // they still go through Problem below.
    if (IsBlank(m_name->GetValue())) {
        Warn(Language::Translate("Specify a name"));
        return false;
    }
    if (IsBlank(m_company->GetValue())) {
        Warn(Language::Translate("Specify a company name"));
        return false;
    }
    // The labels stay in English because Problem translates them. Only Notes allows line breaks,
    // which matches its multi-line field.
    const struct {
        const char* label;
        wxTextCtrl* field;
        size_t maxLength;
        bool lineBreaks;
    } checks[] = {{"Name", m_name, MaxNameLength, false},
                  {"Company", m_company, MaxCompanyLength, false},
                  {"E-mail", m_email, MaxEmailLength, false},
                  {"Notes", m_notes, MaxNotesLength, true}};
    for (const auto& check : checks) {
        const wxString problem = Problem(check.label, check.field->GetValue(), check.maxLength, check.lineBreaks);
        if (!problem.empty()) {
            Warn(problem);
            return false;
        }
    }
    return true;
}
