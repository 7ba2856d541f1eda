#pragma once

// Expectations for wxTEST_DIALOG: the message boxes a window shows, and the submission form
// filled in as a user would.

#include "app/SubmitForm.h"
#include "app/UploadProtocol.h"

#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace apptest {

/// A message box shown: its text, caption and style.
struct ShownMessage {
    std::string text;
    std::string caption;
    long style = 0;
};

/// Expects one message box, records it into *shown and answers OK.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
public:
    explicit ExpectMessage(std::vector<ShownMessage>* shown) : m_shown(shown) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        m_shown->push_back({dialog->GetMessage().utf8_string(), dialog->GetTitle().utf8_string(),
                            dialog->GetMessageDialogStyle()});
        return wxID_OK;
    }

private:
    std::vector<ShownMessage>* m_shown;
};

/// Runs the code and fails the test when it shows any modal dialog.
inline void ExpectNoDialog(const std::function<void()>& code)
{
    wxTestingModalHook hook(__FILE__, __LINE__, "ExpectNoDialog");
    code();
    hook.CheckUnmetExpectations();
}

/// Expects the submission form, types the details into it and ends it with result.
class FillForm : public wxExpectModalBase<SubmitForm, FillForm> {
public:
    FillForm(const SubmitterDetails& details, int result) : m_details(details), m_result(result) {}

protected:
    int OnInvoked(SubmitForm* form) const override
    {
        form->GetNameField()->SetValue(wxString::FromUTF8(m_details.name));
        form->GetCompanyField()->SetValue(wxString::FromUTF8(m_details.company));
        form->GetEmailField()->SetValue(wxString::FromUTF8(m_details.email));
        form->GetNotesField()->SetValue(wxString::FromUTF8(m_details.notes));
        return m_result;
    }

private:
    SubmitterDetails m_details;
    int m_result;
};

}  // namespace apptest
