#pragma once

// The form in which the user gives the submitter's details before the report is uploaded:
// Name, Company, E-mail and Notes, with Submit (wxID_OK) and Cancel (wxID_CANCEL). Submit is
// taken only when Validate() passes; Cancel and the close box end the form without a check.

#include <wx/dialog.h>

class wxStaticText;
class wxTextCtrl;

class SubmitForm : public wxDialog {
public:
    /// Longest values the form takes, in characters.
    static constexpr size_t MaxNameLength = 100;
    static constexpr size_t MaxCompanyLength = 100;
    static constexpr size_t MaxEmailLength = 254;
    static constexpr size_t MaxNotesLength = 2000;

    /// The width the notice above the fields is wrapped to, in pixels.
    static constexpr int NoticeWidth = 330;

    /// A form that tells that the report goes to the server (a host name; empty: the one the
    /// product settings name).
    explicit SubmitForm(wxWindow* parent, const wxString& server = wxString());

    /// What the form says is sent, and where.
    static wxString Notice(const wxString& server);

    void BuildForm();

    /// Name and Company must hold more than blanks (space, tab, carriage return); no value may be
    /// longer than its maximum or hold a control character (the notes may hold line breaks),
    /// nor the text that separates the upload's fields. Each refusal is a message box.
    bool Validate() override;

    wxTextCtrl* GetNameField() const { return m_name; }
    wxTextCtrl* GetCompanyField() const { return m_company; }
    wxTextCtrl* GetEmailField() const { return m_email; }
    wxTextCtrl* GetNotesField() const { return m_notes; }
    wxStaticText* GetNotice() const { return m_notice; }

private:
    wxString m_server;
    wxStaticText* m_notice = nullptr;
    wxTextCtrl* m_name;
    wxTextCtrl* m_company;
    wxTextCtrl* m_email;
    wxTextCtrl* m_notes;

    wxDECLARE_EVENT_TABLE();
};
