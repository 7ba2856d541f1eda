#pragma once

// The submission window on screen: the result message window (CustomDialog) titled "Progress",
// without a split heading. Its button closes and destroys it; the toolkit's weak reference
// tells this holder when that has happened.

#include "app/CustomDialog.h"
#include "app/SubmissionWindow.h"

#include <wx/weakref.h>

#include <memory>

class ToolkitSubmissionWindow : public SubmissionWindow {
public:
    ToolkitSubmissionWindow();

    /// A new window, hidden until ShowOnScreen().
    static std::unique_ptr<SubmissionWindow> Create();

    void SetHeading(const wxString& text) override;
    void SetHeadingColour(const wxColour& colour) override;
    void SetMessage(const wxString& text) override;
    void SetButtonLabel(const wxString& text) override;
    void EnableButton(bool enable) override;
    void ShowOnScreen() override;
    void Raise() override;
    bool IsOpen() const override;

    /// The window while it is open; nullptr afterwards.
    CustomDialog* GetDialog() const;

private:
    wxWeakRef<CustomDialog> m_window;
};
