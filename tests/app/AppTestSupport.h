#pragma once

// What the tests of the application object and of the program both ask of a run's traces.

#include <wx/msgout.h>
#include <wx/string.h>

#include <string>
#include <vector>

class StandAloneApp;
class StandAloneFrame;
class wxAppConsole;
class wxPoint;

namespace apptest {

/// What the command line's parser and checks report, kept instead of written out.
class MessageRecorder : public wxMessageOutput {
public:
    MessageRecorder() : previous_(wxMessageOutput::Set(this)) {}
    ~MessageRecorder() override { wxMessageOutput::Set(previous_); }
    void Output(const wxString& text) override { text_ += text.utf8_string(); }
    const std::string& Text() const { return text_; }

private:
    wxMessageOutput* previous_;
    std::string text_;
};

/// An application object beside the test program's own, which stays the toolkit's: a new
/// application object makes itself the instance, and its end clears it. Started with the
/// arguments after the program's name (none by default).
class AppUnderTest {
public:
    explicit AppUnderTest(const std::vector<std::string>& arguments = {});
    ~AppUnderTest();
    AppUnderTest(const AppUnderTest&) = delete;
    AppUnderTest& operator=(const AppUnderTest&) = delete;
    StandAloneApp* operator->() { return app_; }
    StandAloneApp& operator*() { return *app_; }
    /// The application's start-up; true when it went on.
    bool Init();

private:
    wxAppConsole* previous_;
    StandAloneApp* app_;
    bool initialised_ = false;
};

/// The number of log rows of the open database whose message holds the fragment; -1 when
/// the query fails.
int CountLogLines(const std::string& fragment);

/// The autostart entry of a run's auto-start value.
std::string RunEntry();

/// The text of the main window's label that stands at the place of its background;
/// "(none)" when no label stands there.
wxString MainWindowText(StandAloneFrame& frame, const wxPoint& at);

/// The scores the main window shows: battery life, overall performance, index, productivity,
/// creativity, responsiveness.
std::vector<std::string> MainWindowScores(StandAloneFrame& frame);

}  // namespace apptest
