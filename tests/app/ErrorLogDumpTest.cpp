/*
 * Checks how a project's error rows are written as CSV with screenshot files into a Logs folder
 * under the Desktop's Results folder, named after the product setting and the project. The fixture
 * seeds two projects and three error rows, and puts a screenshot on project 1's second row only.
 * The tests check that writing twice replaces errors.csv and gives the new screenshot the next
 * number, that a failed write leaves the working directory and writes no screenshot, and how
 * product names map to one folder name or none.
 */
#include "DatabaseFixture.h"

#include "app/ErrorLogDump.h"
#include "common/Xml2Document.h"
#include "database/Benchmark.h"
#include "database/Errors.h"
#include "database/Project.h"
#include "platform/HostPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/image.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The Desktop of the simulated home folder, where the Results tree is written.
std::string Desktop()
{
    return platform::HostPaths::Source("home") + "/Desktop";
}

// Counts only CRLF-terminated lines: "h\r\na\r\nb\r\n" gives 3, while a bare "\n" or a last line
// without CRLF adds nothing.
int Lines(const std::string& text)
{
    int lines = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lines;
    return lines;
}

class ErrorLogDumpTest : public dbtest::SeededDatabase {
protected:
    void SetUp() override
    {
        dbtest::SeededDatabase::SetUp();
        // The name loses the characters a file name must not hold.
        ASSERT_EQ(1, Project::Insert("Night/Run", 1, "PR", false, false));
        ASSERT_EQ(2, Project::Insert("Other", 1, "PR", false, false));
        // Project 2's row must never reach project 1's log.
        dbtest::Sql("INSERT INTO errors (project_id, scenario_id, iteration, retry_count, timestamp, error_number, "
                    "error_message) VALUES (1, 1, 1, 0, '2026-02-02 10:00:01', 4002, 'first'), "
                    "(1, 1, 2, 0, '2026-02-02 10:00:02', 4003, 'second'), "
                    "(2, 1, 1, 0, '2026-02-02 10:00:03', 1, 'other project')");
        // A 6 by 4 image of one colour, stored on project 1's second row, so only that row names a
        // png.
        wxImage capture(6, 4);
        capture.SetRGB(wxRect(0, 0, 6, 4), 30, 160, 60);
        Xml2Document image;
        ASSERT_TRUE(image.FromImage(capture, false));
        ASSERT_EQ(0, Errors::SetScreenshot(1, 1, 2, 0, image));
    }
    // Product folder from the seeded benchmark name; project folder from "Night/Run".
    const std::string folder = Desktop() + "/Results/Sorvane25/Logs/NightRun";
};

}  // namespace

TEST_F(ErrorLogDumpTest, TwiceReplacesTheFileAndNumbersTheScreenshotsOn)
{
    const wxString cwd = wxGetCwd();
    // Write must give back the working directory it found, on success as well as on failure.
    ASSERT_TRUE(ErrorLogDump::Write(1));
    EXPECT_EQ(cwd, wxGetCwd());
    const std::string first = testsupport::ReadFile(folder + "/errors.csv");
    EXPECT_EQ(3, Lines(first));  // header and the project's two rows
    EXPECT_NE(std::string::npos, first.find(",second,error001.png\r\n"));
    EXPECT_EQ(std::string::npos, first.find("other project"));
    EXPECT_TRUE(fs::is_regular_file(folder + "/error001.png"));

    // The second write replaces errors.csv, still 3 lines, and numbers its screenshot on to
    // error002.png while error001.png stays.
    ASSERT_TRUE(ErrorLogDump::Write(1));
    EXPECT_EQ(cwd, wxGetCwd());
    const std::string second = testsupport::ReadFile(folder + "/errors.csv");
    EXPECT_EQ(3, Lines(second));
    EXPECT_NE(std::string::npos, second.find(",second,error002.png\r\n"));
    EXPECT_TRUE(fs::is_regular_file(folder + "/error001.png"));
    EXPECT_TRUE(fs::is_regular_file(folder + "/error002.png"));
}

TEST_F(ErrorLogDumpTest, FailuresLeaveTheWorkingDirectoryAndWriteNothing)
{
    const wxString cwd = wxGetCwd();
    // A folder where the file belongs.
    fs::create_directories(folder + "/errors.csv");
    {
        testsupport::LogCapture log;
        EXPECT_FALSE(ErrorLogDump::Write(1));
        EXPECT_TRUE(log.Contains(wxLOG_Error, "ErrorLogDump::Write: the error log of project 1 could not be written"));
    }
    EXPECT_EQ(cwd, wxGetCwd());
    EXPECT_FALSE(fs::exists(folder + "/error001.png"));

    // A product name that is no folder name: nothing is made at all.
    fs::remove_all(Desktop());
    // ".." gives no folder name, so Write stops before it makes anything, not even the Desktop
    // removed above.
    ASSERT_EQ(0, Benchmark::SetValue("benchmark_name_ns", ".."));
    testsupport::LogCapture log;
    EXPECT_FALSE(ErrorLogDump::Write(1));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "ErrorLogDump::Write: the product setting benchmark_name_ns gives no folder"));
    EXPECT_FALSE(fs::exists(Desktop()));
    EXPECT_EQ(cwd, wxGetCwd());
}

TEST(ErrorLogFolder, ProductNameStaysOneFolderName)
{
    dbtest::BuildDatabase();
    // Slashes and ":" and "*" are dropped but the remaining dots are kept ("../../etc" gives
    // "....etc"); a name that ends up empty, ".", ".." or "" yields an empty path.
    const struct {
        const char* product;
        const char* folder;
    } cases[] = {
        {"Sorvane25", "/d/Results/Sorvane25/Logs"},
        {"../../etc", "/d/Results/....etc/Logs"},
        {"a:b*c", "/d/Results/abc/Logs"},
        {"..", ""},
        {".", ""},
        {"//", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(0, Benchmark::SetValue("benchmark_name_ns", c.product));
        EXPECT_EQ(c.folder, ErrorLogDump::LogFolder("/d").utf8_string()) << c.product;
    }
    // BuildDatabase opened a database outside any fixture, so the test closes it itself.
    SqlDatabase::Close();
}
