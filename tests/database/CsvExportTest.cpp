/*
 * Tests CSV export of database tables. DumpProjectErrorsToCsv writes a project's errors and
 * screenshot images into a folder under a logs directory. DumpTableToCsv writes one table,
 * optionally filtered with bound parameters, into an open file. Measure::QueryCsv returns a
 * query's rows as CSV text. Each test starts from an empty database, adds rows by SQL or through
 * the model classes, and reads the output back with ParseCsv.
 */
#include "common/Xml2Document.h"
#include "database/CsvExport.h"
#include "database/Errors.h"
#include "database/Measure.h"
#include "database/Project.h"

#include "DatabaseFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include <string>
#include <vector>

using dbtest::Sql;
using testsupport::ReadFile;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A plain CSV reader: records end with "\r\n" outside quotes; a field that starts with a
// double quote runs to the closing one, "" standing for one double quote.
Rows ParseCsv(const std::string& text)
{
    Rows rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Inside quotes, two double quotes in a row add one quote, and a single one ends the
        // quoting. For a"",x the field is a" and the comma still splits.
        if (quoted) {
            if (c != '"')
                field += c;
            else if (i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else
                quoted = false;
        } else if (c == '"' && field.empty()) {
            // A double quote opens a quoted field only as a field's first character; anywhere else
            // it is kept as a plain character.
            quoted = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Text that does not end with CRLF leaves a pending field, row or open quote and fails here.
    // Empty text yields no rows.
    EXPECT_TRUE(field.empty() && row.empty() && !quoted) << "text after the last record";
    return rows;
}

// Error rows of project 1 (out of time order) and one of project 2.
const char* const kErrors = R"(
INSERT INTO errors (project_id, scenario_id, iteration, retry_count, timestamp, error_number, error_message) VALUES
  (1, 1, 1, 0, '2026-02-02 10:00:02', 4001, 'has, comma'),
  (1, 1, 1, 1, '2026-02-02 10:00:01', 4002, 'say "hi"'),
  (1, 2, 1, 0, '2026-02-02 10:00:03', 4003, 'two' || char(13, 10) || 'lines'),
  (1, 2, 2, 0, '2026-02-02 10:00:04', 4004, ''),
  (2, 1, 1, 0, '2026-02-02 09:00:00', 1, 'other project');
)";

// Stores a 6x4 solid-colour image as the screenshot of one error row. The ASSERTs end only this
// helper, and the calling test carries on.
void StoreScreenshot(int32_t project, int32_t scenario, int32_t iteration, int32_t retry)
{
    wxImage capture(6, 4);
    capture.SetRGB(wxRect(0, 0, 6, 4), 30, 160, 60);
    Xml2Document image;
    ASSERT_TRUE(image.FromImage(capture, false));
    ASSERT_EQ(Errors::SetScreenshot(project, scenario, iteration, retry, image), 0);
}

class CsvExportTest : public dbtest::EmptyDatabase {};

}  // namespace

TEST_F(CsvExportTest, ErrorDumpReadsBackWithItsScreenshotBesideIt)
{
    // The name a/b:c becomes the folder abc, dropping the slash and the colon.
    ASSERT_EQ(Project::Insert("a/b:c", 1, "PR", false, false), 1);
    Sql(kErrors);
    StoreScreenshot(1, 1, 1, 1);
    const std::string logs = testsupport::MakeTempDir("logs");
    // The project's name loses the characters a file name must not hold.
    testsupport::WriteFile(logs + "/abc/error001.png", "taken");
    // The dump must leave the working directory as it found it.
    const wxString cwd = wxGetCwd();

    ASSERT_EQ(DumpProjectErrorsToCsv(wxString::FromUTF8(logs), 1), 0);
    EXPECT_EQ(wxGetCwd(), cwd);

    const std::string text = ReadFile(logs + "/abc/errors.csv");
    // The raw file doubles each quote inside a quoted field.
    EXPECT_NE(text.find("\"say \"\"hi\"\"\""), std::string::npos);
    const Rows rows = ParseCsv(text);
    // Rows are ordered by timestamp, so 4002 at 10:00:01 comes first. Project 2's row is left out.
    // An empty message and a missing screenshot are both written as NULL. The capture is named
    // error002.png because error001.png already exists.
    const Rows expected = {
        {"project_id", "scenario_id", "iteration", "retry_count", "timestamp", "error_number", "error_message",
         "screenshot"},
        {"1", "1", "1", "1", "2026-02-02 10:00:01", "4002", "say \"hi\"", "error002.png"},
        {"1", "1", "1", "0", "2026-02-02 10:00:02", "4001", "has, comma", "NULL"},
        {"1", "2", "1", "0", "2026-02-02 10:00:03", "4003", "two\r\nlines", "NULL"},
        {"1", "2", "2", "0", "2026-02-02 10:00:04", "4004", "NULL", "NULL"},
    };
    EXPECT_EQ(rows, expected);

    EXPECT_EQ(ReadFile(logs + "/abc/error001.png"), "taken");
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage png;
    ASSERT_TRUE(png.LoadFile(wxString::FromUTF8(logs + "/abc/error002.png"), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(png.GetWidth(), 6);
    EXPECT_EQ(png.GetHeight(), 4);

    // A second dump numbers its capture on from the first free name.
    ASSERT_EQ(DumpProjectErrorsToCsv(wxString::FromUTF8(logs), 1), 0);
    // error001 and error002 are both taken, so the second dump names the capture error003.png.
    EXPECT_EQ(ParseCsv(ReadFile(logs + "/abc/errors.csv"))[1][7], "error003.png");
}

TEST_F(CsvExportTest, TablesQueriesAndFailures)
{
    const std::string folder = testsupport::MakeTempDir("csv");
    // Each call reopens out.csv with "wb", truncating what the previous call wrote.
    const auto dump = [&](const wxString& table, const wxString& filter, std::initializer_list<SqlParam> params) {
        wxFFile file(wxString::FromUTF8(folder + "/out.csv"), "wb");
        EXPECT_TRUE(file.IsOpened());
        return DumpTableToCsv(table, file, filter, params);
    };

    // An empty table writes nothing at all; a name that is no table is refused.
    EXPECT_EQ(dump("errors", "", {}), 0);
    // An empty table writes nothing, not even the header line.
    EXPECT_EQ(ReadFile(folder + "/out.csv"), "");
    EXPECT_EQ(dump("nosuch", "", {}), -1);
    // A name that embeds SQL is refused like an unknown table.
    EXPECT_EQ(dump("errors\" WHERE 1; --", "", {}), -1);

    // A screenshot that is no image stops the dump before its row.
    Sql(kErrors);
    Sql("UPDATE errors SET screenshot = 'not an image' WHERE error_number = 4001");
    // In timestamp order 4002 is written first and the broken 4001 stops the dump. The file keeps
    // the header and that one row, and the call returns -2.
    EXPECT_EQ(dump("errors", "project_id = ?1", {1}), -2);
    const Rows rows = ParseCsv(ReadFile(folder + "/out.csv"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][5], "4002");

    // A table without timestamp column comes out in the database's order, header first.
    ASSERT_EQ(Project::Insert("first", 2, "PR,CR", false, true), 1);
    ASSERT_EQ(Project::Insert("second", 1, "PR", false, false), 2);
    // The filter keeps one project. Its "PR,CR" field comes back whole after quoting.
    EXPECT_EQ(dump("project", "battery_test = ?1", {1}), 0);
    const Rows projects = ParseCsv(ReadFile(folder + "/out.csv"));
    ASSERT_EQ(projects.size(), 2u);
    EXPECT_EQ(projects[0][1], "name");
    EXPECT_EQ(projects[1][3], "PR,CR");

    // The string form, as the battery chart reads it.
    Measure::InsertBattery(1, 1, 1, wxDateTime(2, wxDateTime::Feb, 2026, 10, 0, 0), 0.5);
    Measure::InsertBattery(1, 2, 1, wxDateTime(2, wxDateTime::Feb, 2026, 10, 1, 0), 0.25);
    EXPECT_EQ(Measure::QueryCsv("SELECT iteration,scenario_id,timestamp, measurement  FROM 'measure_battery' "
                                "WHERE project_id = 1 ORDER BY timestamp"),
              "1,1,2026-02-02 10:00:00,0.5\r\n1,2,2026-02-02 10:01:00,0.25\r\n");
    EXPECT_EQ(Measure::QueryCsv("SELECT nothing FROM nowhere"), "");
}

TEST_F(CsvExportTest, ProjectNamesNeverLeaveTheLogFolder)
{
    const std::string logs = testsupport::MakeTempDir("logs") + "/Logs";
    // Names such as ".." and "/" give folders named by project id, "1" and "2".
    ASSERT_EQ(Project::Insert("..", 1, "PR", false, false), 1);
    ASSERT_EQ(Project::Insert("/", 1, "PR", false, false), 2);
    Sql(kErrors);

    ASSERT_EQ(DumpProjectErrorsToCsv(wxString::FromUTF8(logs), 1), 0);
    ASSERT_EQ(DumpProjectErrorsToCsv(wxString::FromUTF8(logs), 2), 0);
    // Project 1 has a header and four error rows (5 records); project 2 has a header and one row
    // (2 records).
    EXPECT_EQ(ParseCsv(ReadFile(logs + "/1/errors.csv")).size(), 5u);
    EXPECT_EQ(ParseCsv(ReadFile(logs + "/2/errors.csv")).size(), 2u);
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(logs + "/../errors.csv")));
}
