/*
 * Passes each call on to a CustomDialog held through a weak reference, which turns null once the
 * dialog is destroyed. Every call made after the dialog's button has closed it therefore does
 * nothing.
 */
#include "app/ToolkitSubmissionWindow.h"

#include "app/CustomDialog.h"

#include <wx/app.h>

// The application owns the window (it never hears from it); the text argument is not shown,
// so the heading stays empty until the outcome is known.
ToolkitSubmissionWindow::ToolkitSubmissionWindow()
    : m_window(new CustomDialog(wxTheApp, "Progress", "Please Wait", false, false))
{
}

std::unique_ptr<SubmissionWindow> ToolkitSubmissionWindow::Create()
{
    return std::make_unique<ToolkitSubmissionWindow>();
}

void ToolkitSubmissionWindow::SetHeading(const wxString& text)
{
    if (CustomDialog* window = m_window.get())
        window->SetHeading(text);
}

void ToolkitSubmissionWindow::SetHeadingColour(const wxColour& colour)
{
    if (CustomDialog* window = m_window.get())
        window->SetHeadingColour(colour);
}

void ToolkitSubmissionWindow::SetMessage(const wxString& text)
{
    if (CustomDialog* window = m_window.get())
        window->SetMessage(text);
}

void ToolkitSubmissionWindow::SetButtonLabel(const wxString& text)
{
    if (CustomDialog* window = m_window.get())
        window->SetButtonLabel(text);
}

void ToolkitSubmissionWindow::EnableButton(bool enable)
{
    if (CustomDialog* window = m_window.get())
        window->EnableButton(enable);
}

void ToolkitSubmissionWindow::ShowOnScreen()
{
    // Only a hidden window is shown, so repeated calls do not show it again. Update paints it at
    // once instead of at the next pass of the event loop.
    if (CustomDialog* window = m_window.get(); window != nullptr && !window->IsShownOnScreen()) {
        window->Show();
        window->Update();
    }
}

void ToolkitSubmissionWindow::Raise()
{
    if (CustomDialog* window = m_window.get())
        window->Raise();
}

bool ToolkitSubmissionWindow::IsOpen() const
{
    // A closed dialog can still exist until the application deletes it at idle time, so a dialog
    // being deleted or scheduled for destruction also counts as closed.
    return m_window.get() != nullptr && !m_window->IsBeingDeleted() &&
           !(wxTheApp != nullptr && wxTheApp->IsScheduledForDestruction(m_window.get()));
}

CustomDialog* ToolkitSubmissionWindow::GetDialog() const
{
    return IsOpen() ? m_window.get() : nullptr;
}
