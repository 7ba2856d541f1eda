// The measurement tool as the workload scripts run it: a recorded run context, the install's
// own database and key file (the private install copy of the test process).
#include "common/KeyFile.h"
#include "common/Xml2Document.h"
#include "database/SqlDatabase.h"
#include "database/SqlStatement.h"
#include "logserver/RunContext.h"
#include "platform/Process.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testsupport::InstallDir;

namespace {

// This is the path the tool must accept, as opposed to copies of the same file elsewhere.
std::string InstallDatabase()
{
    return InstallDir() + "/Config/Sorvane25.db";
}

bool OpenInstallDatabase()
{
    return SqlDatabase::Open(wxString::FromUTF8(InstallDatabase()),
                             wxString::FromUTF8(KeyFile::Get(KeyFile::DatabaseKey))) == 0;
}

// Each value is turned into UTF-8, keeping the query's row and column order. A failed query is
// recorded against the test rather than ending it.
std::vector<std::vector<std::string>> Rows(const char* sql)
{
    SqlRows rows;
    EXPECT_EQ(SqlStatement::Query(sql, {}, rows), 0) << sql;
    std::vector<std::vector<std::string>> out;
    for (const auto& row : rows.values) {
        out.emplace_back();
        for (const wxString& value : row)
            out.back().push_back(value.utf8_string());
    }
    return out;
}

class MeasureTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // INSERT OR IGNORE lets rows that a uniqueness constraint already holds pass without
        // failing the setup. Opid 9903 belongs to scenario 2, so it gives a refusable operation
        // for a context of scenario 1.
        ASSERT_TRUE(OpenInstallDatabase());
        // Operations of scenario 1 that no other scenario may use (an opid belongs to one).
        ASSERT_EQ(SqlDatabase::Exec("INSERT OR IGNORE INTO scenario_opid (scenario_id, subscenario_id, opid) "
                                    "VALUES (1, 0, 9901), (1, 0, 9902), (2, 0, 9903)",
                                    nullptr, nullptr),
                  0);
        // Every test starts with a context that points at the install's database. The stored rows
        // must therefore carry project 5, scenario 1, iteration 2 and retry 1.
        SaveContext(InstallDatabase());
    }

    void TearDown() override { SqlDatabase::Close(); }

    /// Records the context of project 5, scenario 1, iteration 2, retry 1 with that database.
    static void SaveContext(const std::string& database)
    {
        RunContext context;
        context.project = 5;
        context.scenario = 1;
        context.iteration = 2;
        context.retry = 1;
        context.database = database;
        std::string error;
        // An ASSERT inside a helper only leaves the helper; the calling test keeps running.
        ASSERT_TRUE(context.Save(error)) << error;
    }

    /// Runs the installed tool with the arguments; its exit code (-1 when it did not exit).
    int Run(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv{InstallDir() + "/bin/sorvane-measure"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        // The child's error output is kept in errors so that failed expectations can show it.
        const platform::ProcessResult result = platform::Process::Run(argv, {}, std::chrono::seconds(60));
        errors = result.errors;
        // A process that did not exit normally maps to -1, which no expected code equals.
        return result.status.HasExited() ? result.status.Code() : -1;
    }

    std::string errors;
};

}  // namespace

TEST_F(MeasureTool, TimeIsStoredForTheRecordedContextOncePerOperation)
{
    EXPECT_EQ(Run({"time", "9901", "1234"}), 0) << errors;
    EXPECT_EQ(Run({"time", "9902", "0"}), 0) << errors;
    // The same operation reported again in the same retry replaces its duration.
    EXPECT_EQ(Run({"time", "9901", "1500"}), 0) << errors;

    using Row = std::vector<std::string>;
    // Only one row for 9901 survives, holding the later 1500 rather than 1234.
    EXPECT_EQ(Rows("SELECT project_id, scenario_id, opid, iteration, retry_count, measurement FROM "
                   "measure_performance ORDER BY opid"),
              (std::vector<Row>{{"5", "1", "9901", "2", "1", "1500"}, {"5", "1", "9902", "2", "1", "0"}}));
}

TEST_F(MeasureTool, ErrorIsStoredWithoutAScreenCaptureWhenThereIsNoDisplay)
{
    testsupport::ScopedEnv noDisplay("DISPLAY");
    // Quotes and SQL text in the message must be stored verbatim. The errors table must still
    // exist, because it is queried below.
    const std::string message = "Photo export failed: 'x'); DROP TABLE errors; --";
    EXPECT_EQ(Run({"error", "4000", "first failure"}), 0) << errors;
    EXPECT_EQ(Run({"error", "4000", message}), 0) << errors;

    const auto rows = Rows("SELECT project_id, scenario_id, iteration, retry_count, error_number, error_message, "
                           "screenshot IS NULL, timestamp FROM errors");
    // Two reports for the same context and error leave a single row.
    ASSERT_EQ(rows.size(), 1u) << "one row per failed step, the latest report";
    // Every column but the timestamp is compared; "1" means the screenshot IS NULL test was true.
    EXPECT_EQ(std::vector<std::string>(rows[0].begin(), rows[0].end() - 1),
              (std::vector<std::string>{"5", "1", "2", "1", "4000", message, "1"}));
    // 19 characters fits a timestamp written as year-month-day hours:minutes:seconds.
    EXPECT_EQ(rows[0].back().size(), 19u) << rows[0].back();
}

TEST_F(MeasureTool, ErrorCarriesAScreenCaptureWhenThereIsADisplay)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X display";
    EXPECT_EQ(Run({"error", "3001", "no data"}), 0) << errors;

    SqlRows rows;
    ASSERT_EQ(SqlStatement::Query("SELECT screenshot FROM errors", {}, rows), 0);
    ASSERT_EQ(rows.values.size(), 1u);
    Xml2Document image;
    // The screenshot column holds a document that Xml2Document must both parse and turn into a
    // valid image.
    ASSERT_TRUE(image.LoadFromString(rows.values[0][0]));
    EXPECT_TRUE(image.ToImage().IsOk());
}

TEST_F(MeasureTool, BadArgumentsAreRefusedAndNothingIsStored)
{
    // Refused inputs cover wrong argument counts, an unknown verb, and opids that are zero,
    // signed, empty or non-numeric. They also cover durations that are negative, fractional,
    // padded, or one past the largest int32 (2147483648). The rest are foreign or unknown opids,
    // error number zero or in exponent form, control characters, invalid UTF-8, and messages over
    // 1024 characters.
    const std::vector<std::vector<std::string>> refused = {
        {},
        {"time", "9901"},
        {"time", "9901", "5", "extra"},
        {"weigh", "9901", "5"},
        {"time", "abc", "5"},
        {"time", "0", "5"},
        {"time", "-9901", "5"},
        {"time", "+9901", "5"},
        {"time", "", "5"},
        {"time", "9901", "-5"},
        {"time", "9901", "1.5"},
        {"time", "9901", " 5"},
        {"time", "9901", "2147483648"},
        {"time", "9903", "5"},  // an operation of another scenario
        {"time", "9999", "5"},  // no operation at all
        {"error", "0", "zero is success"},
        {"error", "4e3", "x"},
        {"error", "4000", "two\nlines"},
        {"error", "4000", "bell\a"},
        {"error", "4000", "\xff\xfe not UTF-8"},
        {"error", "4000", std::string(1025, 'a')},
    };
    for (const auto& arguments : refused) {
        std::string shown;
        for (const auto& a : arguments)
            shown += "[" + a + "]";
        // Refused arguments end with exit code 2 and a reason on the error output.
        EXPECT_EQ(Run(arguments), 2) << shown;
        EXPECT_FALSE(errors.empty()) << shown << ": no reason given";
    }
    EXPECT_TRUE(Rows("SELECT * FROM measure_performance").empty());
    EXPECT_TRUE(Rows("SELECT * FROM errors").empty());
    // 1024 characters is accepted, so 1025 is the first length refused.
    EXPECT_EQ(Run({"error", "4000", std::string(1024, 'a')}), 0) << "the longest message";
}

TEST_F(MeasureTool, OnlyTheInstallsDatabaseIsOpened)
{
    SqlDatabase::Close();
    const std::string elsewhere = testsupport::MakeTempDir("elsewhere") + "/Sorvane25.db";
    // The copy has the same contents, so only its path tells it apart from the install's database.
    fs::copy_file(InstallDatabase(), elsewhere);
    SaveContext(elsewhere);
    // Exit code 1 marks a refused environment, as distinct from the 2 given for bad arguments.
    EXPECT_EQ(Run({"time", "9901", "10"}), 1);
    EXPECT_NE(errors.find("not the install's database"), std::string::npos) << errors;
    // A -wal file beside the copy would show that the tool had opened it.
    EXPECT_FALSE(fs::exists(elsewhere + "-wal")) << "the other database was opened";

    // A link to the install's database is that database.
    const std::string link = testsupport::MakeTempDir("link") + "/db";
    fs::create_symlink(InstallDatabase(), link);
    SaveContext(link);
    EXPECT_EQ(Run({"time", "9901", "10"}), 0) << errors;

    fs::remove(RunContext::Path());
    EXPECT_EQ(Run({"time", "9901", "10"}), 1);
    EXPECT_NE(errors.find("no run context"), std::string::npos) << errors;

    ASSERT_TRUE(OpenInstallDatabase());
    // Only the run through the link stored a row; the other two runs stored none.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM measure_performance"), (std::vector<std::vector<std::string>>{{"1"}}));
}

TEST_F(MeasureTool, MeasureLogTakesTheLinesInsteadOfTheDatabase)
{
    const std::string log = testsupport::MakeTempDir("log") + "/measure.log";
    testsupport::WriteFile(log, "time 101 7\n");
    testsupport::ScopedEnv env("SV_MEASURE_LOG", log);
    fs::remove(RunContext::Path());  // no run context is needed

    // The duration "0042" is logged as 42, so values are parsed and not copied as text.
    EXPECT_EQ(Run({"time", "9901", "0042"}), 0) << errors;
    EXPECT_EQ(Run({"error", "4000", "Photo export failed"}), 0) << errors;
    EXPECT_EQ(Run({"time", "x", "1"}), 2) << "the arguments are checked all the same";
    // New lines are appended after the file's existing content, one line per accepted call.
    EXPECT_EQ(testsupport::ReadFile(log), "time 101 7\ntime 9901 42\nerror 4000 Photo export failed\n");
    EXPECT_TRUE(Rows("SELECT * FROM measure_performance").empty());
}
