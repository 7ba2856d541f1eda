#pragma once

// The form in which the user gives the submitter's details before the report is uploaded:
// Name, Company, E-mail and Notes, with Submit (wxID_OK) and Cancel (wxID_CANCEL). Submit is
// taken only when Validate() passes; Cancel and the close box end the form without a check.

#include <wx/dialog.h>

class wxTextCtrl;

class SubmitForm : public wxDialog {
public:
    /// Longest values the form takes, in characters.
    static constexpr size_t MaxNameLength = 100;
    static constexpr size_t MaxCompanyLength = 100;
    static constexpr size_t MaxEmailLength = 254;
    static constexpr size_t MaxNotesLength = 2000;

    explicit SubmitForm(wxWindow* parent);

    void BuildForm();

    /// Name and Company must hold more than blanks (space, tab, carriage return); no value may be
    /// longer than its maximum or hold a control character (the notes may hold line breaks),
    /// nor the text that separates the upload's fields. Each refusal is a message box.
    bool Validate() override;

    wxTextCtrl* GetNameField() const { return m_name; }
    wxTextCtrl* GetCompanyField() const { return m_company; }
    wxTextCtrl* GetEmailField() const { return m_email; }
    wxTextCtrl* GetNotesField() const { return m_notes; }

private:
    wxTextCtrl* m_name;
    wxTextCtrl* m_company;
    wxTextCtrl* m_email;
    wxTextCtrl* m_notes;

    wxDECLARE_EVENT_TABLE();
};
