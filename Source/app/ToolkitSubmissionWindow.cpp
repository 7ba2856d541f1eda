#include "app/ToolkitSubmissionWindow.h"

#include "controller/BandedMessageFrame.h"

#include <wx/button.h>
#include <wx/stattext.h>

namespace {

// The one-button result window: the banded message layout whose button closes and destroys
// the window, telling nobody.
class ResultFrame : public BandedMessageFrame {
public:
    ResultFrame() : BandedMessageFrame("Progress", "CustomDialog", false, {{wxID_OK, wxString()}})
    {
        Button(wxID_OK)->Enable(false);
        Bind(wxEVT_BUTTON, &ResultFrame::OnButton, this, wxID_OK);
    }

    void SetButtonLabel(const wxString& text) { SetText(Button(wxID_OK), text); }

    void EnableButton(bool enable)
    {
        wxButton* button = Button(wxID_OK);
        button->Enable(enable);
        button->Refresh();
        button->Update();
    }

    void SetHeadingColourNow(const wxColour& colour)
    {
        SetHeadingColour(colour);
        Heading()->Refresh();
        Heading()->Update();
    }

private:
    void OnButton(wxCommandEvent&)
    {
        // A synthetic click on the disabled button must not close the window early.
        if (!Button(wxID_OK)->IsEnabled())
            return;
        Close(true);
        Destroy();
    }
};

ResultFrame* Frame(const wxWeakRef<wxFrame>& frame)
{
    return static_cast<ResultFrame*>(frame.get());
}

}  // namespace

ToolkitSubmissionWindow::ToolkitSubmissionWindow() : m_frame(new ResultFrame)
{
}

std::unique_ptr<SubmissionWindow> ToolkitSubmissionWindow::Create()
{
    return std::make_unique<ToolkitSubmissionWindow>();
}

void ToolkitSubmissionWindow::SetHeading(const wxString& text)
{
    if (ResultFrame* frame = Frame(m_frame))
        frame->SetHeading(text);
}

void ToolkitSubmissionWindow::SetHeadingColour(const wxColour& colour)
{
    if (ResultFrame* frame = Frame(m_frame))
        frame->SetHeadingColourNow(colour);
}

void ToolkitSubmissionWindow::SetMessage(const wxString& text)
{
    if (ResultFrame* frame = Frame(m_frame))
        frame->SetMessage(text);
}

void ToolkitSubmissionWindow::SetButtonLabel(const wxString& text)
{
    if (ResultFrame* frame = Frame(m_frame))
        frame->SetButtonLabel(text);
}

void ToolkitSubmissionWindow::EnableButton(bool enable)
{
    if (ResultFrame* frame = Frame(m_frame))
        frame->EnableButton(enable);
}

void ToolkitSubmissionWindow::ShowOnScreen()
{
    if (ResultFrame* frame = Frame(m_frame); frame != nullptr && !frame->IsShownOnScreen()) {
        frame->Show();
        frame->Update();
    }
}

void ToolkitSubmissionWindow::Raise()
{
    if (ResultFrame* frame = Frame(m_frame))
        frame->Raise();
}

bool ToolkitSubmissionWindow::IsOpen() const
{
    return m_frame.get() != nullptr && !m_frame->IsBeingDeleted();
}

wxFrame* ToolkitSubmissionWindow::GetFrame() const
{
    return IsOpen() ? m_frame.get() : nullptr;
}
