#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <memory>

class wxButton;
class wxGenericStaticText;
class wxStaticTextBase;

/// A modal dialog with an icon, a message followed by a countdown line ("<action> in N
/// seconds") and two buttons (6000 answers 5100, 6001 answers 5101). When nobody answers, the
/// count runs down step by step and the dialog ends with the code chosen at construction one
/// step after the line showed 0. The countdown timer is stopped and freed on every way out
/// (a button, the close box, the countdown, Finish, the end of the modal run, destruction), so
/// no tick ever reaches a dialog that has ended.
class CountdownDialog : public wxDialog {
public:
    /// What a kind of countdown dialog shows and answers.
    struct Look {
        wxString name;         // window name
        wxString action;       // first words of the countdown line
        wxString okLabel;
        wxString cancelLabel;
        int codeAtZero;        // end code when the countdown runs out
        int focusId;           // button focused when shown; 0 none
        wxBitmap icon;
        wxFont font;
    };

    ~CountdownDialog() override;

    /// Starts the countdown and runs the dialog modally; answers the end code.
    int ShowModal() override;
    /// Rebuilds the shown text from the message, the action and the seconds left, wraps it and
    /// fits the dialog.
    void UpdateMessage();

    /// The text shown for the message, action and seconds left.
    static wxString CountdownText(const wxString& message, const wxString& action, int remaining);

    int GetRemaining() const { return m_remaining; }
    bool IsCounting() const { return m_timer != nullptr; }
    wxStaticTextBase* MessageText() const;

protected:
    CountdownDialog(wxWindow* parent, const wxString& title, const wxString& message, int seconds, int step,
                    const Look& look);
    /// Stops the countdown and ends the modal run with the code.
    void Finish(int code);

private:
    void OnTimer(wxTimerEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void StopTimer();
    void Arm();

    wxString m_message;
    wxString m_action;
    int m_remaining;
    int m_step;
    int m_wrapWidth = 500;
    int m_codeAtZero;
    int m_focusId;
    wxGenericStaticText* m_text = nullptr;
    std::unique_ptr<wxTimer> m_timer;

    wxDECLARE_EVENT_TABLE();
};
