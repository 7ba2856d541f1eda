/*
 * Helpers shared by the application tests. AppUnderTest builds and tears down a StandAloneApp
 * without letting it stay the toolkit's instance. CountLogLines runs a log-count query on the open
 * database, and the main-window readers find labels by position. AppUnderTest restores the
 * previous instance right after construction and again after deletion, so the test program's own
 * application stays current around both.
 */
#include "AppTestSupport.h"

#include "app/RunSession.h"
#include "app/StandAloneApp.h"
#include "app/StandAloneFrame.h"
#include "app/wxImagePanel.h"
#include "app/wxStaticTextTransparent.h"
#include "database/SqlDatabase.h"
#include "platform/AutostartEntries.h"
#include "support/EventLoop.h"

#include <wx/app.h>
#include <wx/toplevel.h>

#include <sqlcipher/sqlite3.h>

namespace apptest {

AppUnderTest::AppUnderTest(const std::vector<std::string>& arguments) : previous_(wxAppConsole::GetInstance())
{
    app_ = new StandAloneApp;
    // Wide strings reach the application unchanged, whatever the locale's encoding.
    std::vector<std::wstring> wide = {L"sorvane25"};
    for (const std::string& argument : arguments)
        wide.push_back(wxString::FromUTF8(argument).ToStdWstring());
    std::vector<wchar_t*> argv;
    for (std::wstring& argument : wide)
        argv.push_back(argument.data());
    // argv ends with a null pointer, as a C argv does; argc counts only the real entries, the
    // program name included.
    argv.push_back(nullptr);
    app_->argc = static_cast<int>(wide.size());
    app_->argv.Init(app_->argc, argv.data());
    wxAppConsole::SetInstance(previous_);
}

AppUnderTest::~AppUnderTest()
{
    // What the program leaves to the toolkit at its end goes now: the windows, then the rest
    // that OnExit releases.
    for (wxWindow* window : wxTopLevelWindows)
        window->Destroy();
    testsupport::Drain();
    // OnExit runs only when OnInit returned true, so clean-up is paired with a start-up that
    // completed.
    if (initialised_)
        app_->OnExit();
    delete app_;
    wxAppConsole::SetInstance(previous_);
    // A second drain handles the events that OnExit and the deletion queued.
    testsupport::Drain();
}

bool AppUnderTest::Init()
{
    initialised_ = app_->OnInit();
    return initialised_;
}

int CountLogLines(const std::string& fragment)
{
    // Stays -1 when the step yields no row.
    int count = -1;
    sqlite3_stmt* statement = nullptr;
    if (SqlDatabase::Prepare("SELECT COUNT(*) FROM log WHERE message LIKE :text", statement) != 0)
        return -1;
    // The fragment is wrapped in % so it matches anywhere in the message; a % or _ inside the
    // fragment also acts as a LIKE wildcard.
    SqlDatabase::BindText(statement, ":text", wxString::FromUTF8("%" + fragment + "%"));
    if (sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int(statement, 0);
    SqlDatabase::Finalize(statement);
    return count;
}

std::string RunEntry()
{
    return platform::AutostartEntries::EntryPath(RunSession::RunValueName);
}

wxString MainWindowText(StandAloneFrame& frame, const wxPoint& at)
{
    // Positions must match exactly, and the first transparent label at that point wins.
    for (wxWindow* child : frame.GetBackgroundPanel()->GetChildren())
        if (auto* label = dynamic_cast<wxStaticTextTransparent*>(child); label && child->GetPosition() == at)
            return label->GetLabel();
    return "(none)";
}

std::vector<std::string> MainWindowScores(StandAloneFrame& frame)
{
    std::vector<std::string> values;
    for (const wxPoint& at : {wxPoint(51, 160), wxPoint(51, 259), wxPoint(300, 259), wxPoint(51, 420),
                              wxPoint(374, 420), wxPoint(695, 420)})
        values.push_back(MainWindowText(frame, at).utf8_string());
    return values;
}

}  // namespace apptest
