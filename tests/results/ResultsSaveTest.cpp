// The save entry: where the report goes, the names it picks, what it leaves behind.

#include "DatabaseFixture.h"
#include "PdfFixture.h"
#include "ResultsProject.h"

#include "platform/AtomicFile.h"
#include "platform/HostPaths.h"
#include "platform/UserFolders.h"
#include "results/ResultsDocument.h"
#include "results/ResultsSave.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

using resultstest::ProjectOptions;

namespace {

class ResultsSave : public dbtest::SeededDatabase {
protected:
    std::string Desktop() const { return platform::HostPaths::Source("home") + "/Desktop"; }
    std::string ResultsFolder() const { return Desktop() + "/Results"; }
};

void Touch(const std::string& path)
{
    testsupport::WriteFile(path, "taken");
}

// The private folders of saves left in the temporary folder.
int LeftInTemp()
{
    const char* tmp = std::getenv("TMPDIR");
        wxDir dir(tmp ? tmp : "/tmp");
    wxString name;
    int count = 0;
    for (bool more = dir.GetFirst(&name, "sorvane-results-*"); more; more = dir.GetNext(&name))
        ++count;
    return count;
}

}  // namespace

TEST(ReportName, FirstFreeNameWinsAndAnyEntryCountsAsTaken)
{
    const struct {
        const char* project;
        std::vector<std::string> taken;
        bool folder;
        const char* expected;
    } cases[] = {
        {"Run", {}, false, "Run.pdf"},
        {"Run", {"Run.pdf", "Run_01.pdf"}, false, "Run_02.pdf"},
        {"Run", {"Run.pdf", "Run_02.pdf"}, false, "Run_01.pdf"},
        {"Run", {"Run.pdf"}, true, "Run_01.pdf"},
        {"a/b:c", {}, false, "abc.pdf"},
        // Nothing visible left, or a leading dot that would hide the report.
        {"*?\\/:\"<>|", {}, false, "report.pdf"},
        {"*?", {"report.pdf"}, false, "report_01.pdf"},
        {"../.x", {}, false, "x.pdf"},
        {"..", {}, false, "report.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::string folder = testsupport::MakeTempDir("names");
        for (const std::string& name : c.taken) {
            if (c.folder)
                ASSERT_EQ(0, mkdir((folder + "/" + name).c_str(), 0700));
            else
                Touch(folder + "/" + name);
        }
        EXPECT_EQ(folder + "/" + c.expected,
                  Results::ChooseReportFile(wxString::FromUTF8(folder), wxString::FromUTF8(c.project))
                      .GetFullPath()
                      .utf8_string());
    }
    const std::string folder = testsupport::MakeTempDir("names");
    Touch(folder + "/Run.pdf");
    for (int i = 1; i <= 99; ++i)
        Touch(folder + "/" + wxString::Format("Run_%02d.pdf", i).utf8_string());
    EXPECT_EQ(folder + "/Run_100.pdf", Results::ChooseReportFile(wxString::FromUTF8(folder), "Run").GetFullPath());
}

TEST_F(ResultsSave, ReportLandsOnTheDesktopWithTheDocumentAttachedAndItsPathStored)
{
    resultstest::StoreProject();
    // The document as it stands before the save (the summary page stores the battery life
    // again from the samples).
    const std::string saved = testsupport::MakeTempDir("xml") + "/results.xml";
    ASSERT_TRUE(Results::SaveXML(1, wxFileName(wxString::FromUTF8(saved))));
    ASSERT_TRUE(Results::Save(1, "english"));
    const std::string first = ResultsFolder() + "/R&D 1.pdf";
    ASSERT_TRUE(wxFileExists(first));
    EXPECT_EQ(first, Results::GetReportFile(1).utf8_string());
    EXPECT_EQ(0, LeftInTemp());

    int status = -1;
    pdftest::RunTool("qpdf --check '" + first + "' >/dev/null", &status);
    EXPECT_EQ(0, status);
    const std::string attached = pdftest::RunTool("qpdf --show-attachment=results.xml '" + first + "'", &status);
    EXPECT_EQ(0, status);
    EXPECT_EQ(testsupport::ReadFile(saved), attached);
    EXPECT_TRUE(Results::VerifyXML(wxString::FromUTF8(attached)));
    struct stat st {};
    ASSERT_EQ(0, stat(saved.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);

    // The same project again: a new name, nothing overwritten, the new path stored.
    const std::string before = testsupport::ReadFile(first);
    ASSERT_TRUE(Results::Save(1, "english"));
    EXPECT_EQ(ResultsFolder() + "/R&D 1_01.pdf", Results::GetReportFile(1).utf8_string());
    EXPECT_TRUE(wxFileExists(ResultsFolder() + "/R&D 1_01.pdf"));
    EXPECT_EQ(before, testsupport::ReadFile(first));
    EXPECT_EQ(0, LeftInTemp());
}

TEST_F(ResultsSave, FailuresWriteNothingAndLeaveNothingBehind)
{
    {
        // No document (an unknown scenario): no report, and the save says so.
        ProjectOptions options;
        options.scenarios = "XX";
        resultstest::StoreProject(options);
        testsupport::LogCapture log;
        EXPECT_FALSE(Results::Save(1, "english"));
        EXPECT_TRUE(log.Contains(wxLOG_Error, "Results::SaveXML: No results document for project 1"));
        wxArrayString files;
        EXPECT_EQ(0u, wxDir::GetAllFiles(wxString::FromUTF8(ResultsFolder()), &files));
        EXPECT_TRUE(Results::GetReportFile(1).empty());
        EXPECT_EQ(0, LeftInTemp());
    }
    // A file where the results folder belongs: one error, no folder, nothing in the temporary folder.
    const std::string other = Desktop() + "2";
    testsupport::WriteFile(platform::HostPaths::Source("home/.config/user-dirs.dirs"),
                           "XDG_DESKTOP_DIR=\"" + other + "\"\n");
    Touch(other + "/Results");
    testsupport::LogCapture log;
    EXPECT_FALSE(Results::Save(1, "english"));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Failed to create directory " + other + "/Results"));
    EXPECT_EQ("taken", testsupport::ReadFile(other + "/Results"));
    EXPECT_EQ(0, LeftInTemp());
}

// A power cut while the report is written leaves an unfinished file beside its name and the
// save's private folder; the next start removes exactly those, and the report then takes the
// plain name: no empty or torn report, and no second one.
TEST_F(ResultsSave, AnInterruptedSaveLeavesNoReportAndTheNextStartRemovesItsLeftovers)
{
    namespace fs = std::filesystem;
    resultstest::StoreProject();
    const std::string folder = ResultsFolder();
    fs::create_directories(folder);
    std::string temp;
    std::string error;
    {
        platform::UniqueFd fd = platform::AtomicFile::CreateBeside(folder + "/R&D 1.pdf", ".part", temp, error);
        ASSERT_TRUE(fd) << error;
        ASSERT_TRUE(platform::AtomicFile::WriteAll(fd.Get(), "%PDF-1.7 half", 13));
    }
    const std::string privateFolder = platform::UserFolders::CreatePrivateFolder("sorvane-results-", error);
    ASSERT_FALSE(privateFolder.empty()) << error;
    testsupport::WriteFile(privateFolder + "/results.xml", "<results/>");
    // The user's own files, whatever their names look like, and a link named like a leftover.
    const std::string outside = testsupport::WriteFile(testsupport::MakeTempDir("outside") + "/keep", "keep");
    Touch(folder + "/holiday.pdf");
    Touch(folder + "/notes.abc123.part");
    fs::create_symlink(outside, folder + "/Old.pdf.abc123.part");
    EXPECT_FALSE(fs::exists(folder + "/R&D 1.pdf"));

    EXPECT_EQ(2, Results::RemoveSaveLeftovers());
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(0, LeftInTemp());
    EXPECT_EQ("keep", testsupport::ReadFile(outside));

    ASSERT_TRUE(Results::Save(1, "english"));
    EXPECT_EQ(folder + "/R&D 1.pdf", Results::GetReportFile(1).utf8_string());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Old.pdf.abc123.part", "R&D 1.pdf", "holiday.pdf",
                                               "notes.abc123.part"}));
    EXPECT_EQ(0, LeftInTemp());
    EXPECT_EQ(0, Results::RemoveSaveLeftovers());
}
