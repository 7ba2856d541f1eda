#pragma once

#include <wx/frame.h>

#include <utility>
#include <vector>

class wxButton;
class wxStaticText;

/// The message window layout shared by the run's two-button question and the application's
/// one-button result window: a heading line (optionally split into heading and subheading,
/// centred side by side), a message, both on white bands over a light grey frame, and a row of
/// buttons. The size is fixed when the window is built, from the still empty heading and the
/// first button; text setters repaint without resizing.
class BandedMessageFrame : public wxFrame {
public:
    using ButtonSpec = std::pair<int, wxString>;  // id and initial label
    /// Where the buttons go: a row between filler panels, or one button alone in the window's
    /// own column, centred.
    enum class ButtonLayout { Row, Alone };

    void SetHeading(const wxString& text);
    /// Only for a window built with a split heading.
    void SetSubheading(const wxString& text);
    void SetMessage(const wxString& text);
    /// Colour setters do not repaint: the colour shows with the next text setter.
    void SetHeadingColour(const wxColour& colour);
    void SetSubheadingColour(const wxColour& colour);
    void SetMessageColour(const wxColour& colour);

    wxStaticText* Heading() const { return m_heading; }
    wxStaticText* Subheading() const { return m_subheading; }
    wxStaticText* Message() const { return m_message; }

protected:
    BandedMessageFrame(const wxString& title, const wxString& name, bool splitHeading,
                       const std::vector<ButtonSpec>& buttons, ButtonLayout layout = ButtonLayout::Row);
    /// The button of the id, built from the specs; nullptr when there is none.
    wxButton* Button(int id) const;
    /// Enables or disables the button of the id and repaints it at once.
    void EnableButtonOf(int id, bool enable);
    /// Sets the label of a control, repaints it, lays the window out again (higher when its
    /// bands need more room) and repaints it.
    void SetText(wxWindow* control, const wxString& text);

private:
    /// Makes the window as high as its bands need together, when it is lower.
    void GrowToFit();

    wxStaticText* m_heading = nullptr;
    wxStaticText* m_subheading = nullptr;
    wxStaticText* m_message = nullptr;
    std::vector<wxButton*> m_buttons;
};
