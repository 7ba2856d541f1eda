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
#include <functional>
#include <string>
#include <vector>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using resultstest::ProjectOptions;

namespace {

class ResultsSave : public dbtest::SeededDatabase {
protected:
    std::string Desktop() const { return platform::HostPaths::Source("home") + "/Desktop"; }
    std::string ResultsFolder() const { return Desktop() + "/Results"; }
    // No Results folder and no stored report path, for the next case of a table.
    void ForgetReports() const
    {
        std::filesystem::remove_all(ResultsFolder());
        dbtest::Sql("DELETE FROM settings WHERE name = 'report_file'");
    }
};

void Touch(const std::string& path)
{
    testsupport::WriteFile(path, "taken");
}

// The entries in the folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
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
        const Results::SaveResult saved = Results::Save(1, "english");
        EXPECT_FALSE(saved);
        EXPECT_EQ("No results document for project 1", saved.cause);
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
    const Results::SaveResult saved = Results::Save(1, "english");
    EXPECT_FALSE(saved);
    EXPECT_EQ("Failed to create directory " + other + "/Results", saved.cause);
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
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"Old.pdf.abc123.part", "R&D 1.pdf", "holiday.pdf",
                                               "notes.abc123.part"}));
    EXPECT_EQ(0, LeftInTemp());
    EXPECT_EQ(0, Results::RemoveSaveLeftovers());
}

// The report is written beside its name and moved under it whole: a name that showed a file
// while it was written would be a torn report after a power cut. The whole report goes out in
// one write, so no point at which a test could stop the save shows the difference; the folder's
// own account of what happened in it does.
TEST_F(ResultsSave, TheReportAppearsUnderItsNameOnlyByAMoveOfTheWholeFile)
{
    resultstest::StoreProject();
    std::string error;
    ASSERT_TRUE(platform::AtomicFile::MakeFolders(ResultsFolder(), error)) << error;
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, ResultsFolder().c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO),
              0);
    ASSERT_TRUE(Results::Save(1, "english"));

    // What happened to each name, in order; the events wait in the queue, read once it is done.
    std::vector<std::pair<std::string, uint32_t>> events;
    alignas(inotify_event) char buffer[16384];
    for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;)
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            events.emplace_back(event->len > 0 ? event->name : "", event->mask);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    close(watch);
    std::vector<uint32_t> underItsName;
    std::string beside;
    uint32_t besideSeen = 0;
    for (const auto& [name, mask] : events) {
        if (name == "R&D 1.pdf")
            underItsName.push_back(mask);
        else if (platform::AtomicFile::IsPartName(name) && name.rfind("R&D 1.pdf.", 0) == 0) {
            beside = name;
            besideSeen |= mask;
        }
    }
    EXPECT_EQ(underItsName, std::vector<uint32_t>{IN_MOVED_TO});
    EXPECT_FALSE(beside.empty());
    EXPECT_EQ(besideSeen & (IN_CREATE | IN_CLOSE_WRITE), static_cast<uint32_t>(IN_CREATE | IN_CLOSE_WRITE));
    EXPECT_EQ(FilesIn(ResultsFolder()), std::vector<std::string>{"R&D 1.pdf"});
}

namespace {

// Goes on after every step but the one given.
std::function<bool(Results::SaveStep)> CutAfter(Results::SaveStep cut)
{
    return [cut](Results::SaveStep step) { return step != cut; };
}

}  // namespace

// A power cut after any step of the run's save, then the start that follows it: a report under
// the stored path means the run had ended (the resumed run only ends), anything else takes the
// run up again and it saves at its end. Either way the run keeps one report under the name it
// chose, and a name another file held before stays that file's.
TEST_F(ResultsSave, APowerCutAtAnyStepLeavesTheRunOneReportUnderTheNameItChose)
{
    using Results::SaveStep;
    const struct {
        const char* name;
        SaveStep cut;
        bool taken;  // an earlier run's report holds the plain name
        const char* expected;
    } cases[] = {
        {"name stored", SaveStep::NameStored, false, "R&D 1.pdf"},
        {"report in place", SaveStep::ReportInPlace, false, "R&D 1.pdf"},
        {"name stored, plain name taken", SaveStep::NameStored, true, "R&D 1_01.pdf"},
        {"report in place, plain name taken", SaveStep::ReportInPlace, true, "R&D 1_01.pdf"},
    };
    resultstest::StoreProject();
    const std::string folder = ResultsFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetReports();
        std::vector<std::string> expected{c.expected};
        if (c.taken) {
            std::filesystem::create_directories(folder);
            Touch(folder + "/R&D 1.pdf");
            expected.insert(expected.begin(), "R&D 1.pdf");
        }
        EXPECT_FALSE(Results::Save(1, "english", CutAfter(c.cut)));

        // The next start.
        Results::RemoveSaveLeftovers();
        const wxString stored = Results::GetReportFile(1);
        if (stored.empty() || !wxFileExists(stored))
            ASSERT_TRUE(Results::Save(1, "english"));
        EXPECT_EQ(folder + "/" + c.expected, Results::GetReportFile(1).utf8_string());
        EXPECT_EQ(expected, FilesIn(folder));
        if (c.taken)
            EXPECT_EQ("taken", testsupport::ReadFile(folder + "/R&D 1.pdf"));
        EXPECT_EQ(0u, testsupport::ReadFile(folder + "/" + c.expected).find("%PDF-"));
        EXPECT_EQ(0, LeftInTemp());
    }
}

// A stored path whose file does not exist is taken again only when it is a name the save itself
// would give this project in the Results folder; any other goes for the first free name.
TEST_F(ResultsSave, AStoredPathWithoutItsFileIsReusedOnlyWhenTheSaveCouldHaveChosenIt)
{
    resultstest::StoreProject();
    const std::string folder = ResultsFolder();
    const std::string elsewhere = testsupport::MakeTempDir("elsewhere");
    const struct {
        std::string stored;
        const char* expected;
    } cases[] = {
        {folder + "/R&D 1_03.pdf", "R&D 1_03.pdf"},
        {folder + "/Other.pdf", "R&D 1.pdf"},
        {folder + "/R&D 1_03/../../R&D 1.pdf", "R&D 1.pdf"},
        {elsewhere + "/R&D 1.pdf", "R&D 1.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ForgetReports();
        dbtest::Sql("INSERT INTO settings (project_id, name, value, defvalue) VALUES (1, 'report_file', '" + c.stored +
                    "', '')");
        ASSERT_TRUE(Results::Save(1, "english"));
        EXPECT_EQ(folder + "/" + c.expected, Results::GetReportFile(1).utf8_string());
        EXPECT_EQ(std::vector<std::string>{c.expected}, FilesIn(folder));
        EXPECT_TRUE(FilesIn(elsewhere).empty());
    }
}

// Another file takes the name between the moment the save stores it and the move: the report is
// not written, the file stays, and the project keeps the path it had before, never one that names
// a file that is not its report; the next save takes the next free name.
TEST_F(ResultsSave, ANameTakenBeforeTheMoveIsNeitherReplacedNorLeftStored)
{
    using Results::SaveStep;
    enum class Earlier { None, Report, CutAfterTheName };
    const struct {
        Earlier earlier;
        const char* taken;
        const char* kept;  // the stored path after the failed save; empty for none
        const char* next;
    } cases[] = {
        {Earlier::None, "R&D 1.pdf", "", "R&D 1_01.pdf"},
        {Earlier::Report, "R&D 1_01.pdf", "R&D 1.pdf", "R&D 1_02.pdf"},
        {Earlier::CutAfterTheName, "R&D 1.pdf", "", "R&D 1_01.pdf"},
    };
    resultstest::StoreProject();
    const std::string folder = ResultsFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.earlier));
        ForgetReports();
        if (c.earlier == Earlier::Report)
            ASSERT_TRUE(Results::Save(1, "english"));
        else if (c.earlier == Earlier::CutAfterTheName)
            ASSERT_FALSE(Results::Save(1, "english", CutAfter(SaveStep::NameStored)));
        const std::string other = folder + "/" + c.taken;
        const auto takeName = [&other](SaveStep step) {
            if (step == SaveStep::NameStored) {
                EXPECT_EQ(other, Results::GetReportFile(1).utf8_string());
                Touch(other);
            }
            return true;
        };
        testsupport::LogCapture log;
        EXPECT_FALSE(Results::Save(1, "english", takeName));
        EXPECT_TRUE(log.Contains(wxLOG_Error, "Cannot create " + other));
        EXPECT_EQ("taken", testsupport::ReadFile(other));
        EXPECT_EQ(*c.kept ? folder + "/" + c.kept : std::string(), Results::GetReportFile(1).utf8_string());

        ASSERT_TRUE(Results::Save(1, "english"));
        EXPECT_EQ(folder + "/" + c.next, Results::GetReportFile(1).utf8_string());
        EXPECT_EQ(0, LeftInTemp());
    }
}
