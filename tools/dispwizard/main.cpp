// The install's display wizard: the window of app/DisplayWizardFrame.h; its exit code is the
// window's result (0 profile kept, 1 cancelled, 2 no backlight).
#include "app/DisplayWizardFrame.h"
#include "common/KeyFile.h"
#include "common/SystemUtils.h"
#include "database/Language.h"
#include "database/SqlDatabase.h"

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/log.h>

class DisplayWizardApp : public wxApp {
public:
    bool OnInit() override
    {
        // The window speaks the user's language from the install's text table; without the
        // database (a missing file would be created empty by opening it) it stays English.
        const wxString database = ExpandEnvVars("%BENCHMARK_DIR%/Config/Sorvane25.db");
        const std::string key = KeyFile::Get(KeyFile::DatabaseKey);
        if (wxFileExists(database) && !key.empty() && SqlDatabase::Open(database, wxString::FromUTF8(key)) == 0) {
            const wxLogNull quiet;
            Language::Initialize();
        }
        new DisplayWizardFrame([this](DisplayWizardFrame::Result result) { result_ = result; });
        return true;
    }

    int OnRun() override
    {
        wxApp::OnRun();
        return result_;
    }

    int OnExit() override
    {
        SqlDatabase::Close();
        return wxApp::OnExit();
    }

private:
    int result_ = DisplayWizardFrame::Cancelled;
};

wxIMPLEMENT_APP(DisplayWizardApp);
