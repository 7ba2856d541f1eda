#include "database/DBLog.h"
#include "database/Scriptlog.h"
#include "database/TableQuery.h"

#include "DatabaseFixture.h"

#include <gtest/gtest.h>

#include <thread>

using dbtest::Sql;

namespace {

// Installs a DBLog as the active target for the life of the object.
class ActiveSink {
public:
    ActiveSink() : previous_(wxLog::SetActiveTarget(&sink)), verbose_(wxLog::GetVerbose()) {}
    ~ActiveSink()
    {
        wxLog::SetActiveTarget(previous_);
        wxLog::SetVerbose(verbose_);
    }
    DBLog sink;

private:
    wxLog* previous_;
    bool verbose_;
};

class DBLogTest : public dbtest::EmptyDatabase {};

wxString Text(const wxString& sql)
{
    return TableQuery::String(sql, {});
}

wxString Row(const wxString& message)
{
    wxString row;
    SqlStatement::Exec("SELECT project_id || '|' || scenario_id || '|' || iteration || '|' || retry_count || '|' || "
                       "level || '|' || component FROM log WHERE message = ?1",
                       {message}, SqlGetString, &row);
    return row;
}

}  // namespace

TEST_F(DBLogTest, RecordsCarryTheirLevelAndTheRunContext)
{
    const wxString hostile = wxString::FromUTF8("Benchmark::Run: O'Brien'; DROP TABLE log;-- 100% «ü»");
    {
        ActiveSink log;
        wxLog::SetVerbose(false);
        wxLogMessage("before the run");
        log.sink.SetContext("Harness", 7, 2, 3, 1);
        wxLogError("%s", "an error");
        wxLogWarning("%s", "a warning");
        wxLogMessage("%s", hostile);
        wxLogStatus("%s", "a status");
        wxLogVerbose("%s", "quiet verbose");
        wxLog::SetVerbose(true);
        wxLogVerbose("%s", "loud verbose");
    }
    EXPECT_EQ(Row("before the run"), "0|0|0|0|3|Harness");
    EXPECT_EQ(Row("an error"), "7|2|3|1|1|Harness");
    EXPECT_EQ(Row("a warning"), "7|2|3|1|2|Harness");
    EXPECT_EQ(Row(hostile), "7|2|3|1|3|Harness");
    EXPECT_EQ(Row("a status"), "7|2|3|1|4|Harness");
    EXPECT_EQ(Row("loud verbose"), "7|2|3|1|5|Harness");
    EXPECT_EQ(Text("SELECT COUNT(*) FROM log WHERE message = 'quiet verbose'"), "0");

    const wxDateTime stamped = TableQuery::ParseTime(Text("SELECT timestamp FROM log LIMIT 1"));
    ASSERT_TRUE(stamped.IsValid());
    EXPECT_LE((wxDateTime::Now() - stamped).GetSeconds().ToLong(), 5);
}

TEST_F(DBLogTest, RecordsFromAWorkerThreadAreStoredBesideTheGuiThreadsOnes)
{
    ActiveSink log;
    log.sink.SetContext("Harness", 4, 0, 0, 0);
    constexpr int kLines = 40;

    // One worker stores its lines itself, at the same time as the GUI thread stores its own.
    std::thread worker([&log] {
        wxLog::SetThreadActiveTarget(&log.sink);
        for (int i = 0; i < kLines; ++i)
            wxLogMessage("worker %d", i);
        wxLog::SetThreadActiveTarget(nullptr);
    });
    for (int i = 0; i < kLines; ++i)
        wxLogMessage("gui %d", i);
    worker.join();

    // Another's line is handed to the GUI thread by the toolkit and stored at the next flush.
    std::thread idle([] { wxLogMessage("%s: Running action", "ActionIdle::DoWork"); });
    idle.join();
    wxLog::FlushActive();

    EXPECT_EQ(Text("SELECT COUNT(DISTINCT message) FROM log WHERE message LIKE 'worker %'"), wxString() << kLines);
    EXPECT_EQ(Text("SELECT COUNT(DISTINCT message) FROM log WHERE message LIKE 'gui %'"), wxString() << kLines);
    EXPECT_EQ(Row("ActionIdle::DoWork: Running action"), "4|0|0|0|3|Harness");
    EXPECT_EQ(Text("SELECT COUNT(*) FROM log"), wxString() << (2 * kLines + 1));
}

TEST_F(DBLogTest, AFailedInsertIsNotLoggedThroughTheSinkAgainAndOnlyAnErrorGoesToStandardError)
{
    ActiveSink log;
    wxLog::SetVerbose(true);  // the database layer reports failures at verbose level
    Sql("DROP TABLE log");

    testing::internal::CaptureStderr();
    wxLogMessage("lost");
    const std::string err = testing::internal::GetCapturedStderr();
    // Exactly the one report of the failed insert: it did not come back through the sink.
    EXPECT_EQ(err.find("SQL error"), err.rfind("SQL error")) << err;
    EXPECT_NE(err.find("SQL error"), std::string::npos);
    EXPECT_EQ(err.find("lost"), std::string::npos) << err;
    // An error that cannot be stored is not lost with it.
    testing::internal::CaptureStderr();
    wxLogError("the run failed");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the run failed\n"), std::string::npos);

    // The failed record leaves the connection's other writes synced as before.
    EXPECT_EQ(Text("PRAGMA synchronous"), "2");

    Sql("CREATE TABLE log (project_id INTEGER, scenario_id INTEGER, iteration INTEGER, retry_count INTEGER, "
        "timestamp TEXT, level INTEGER, component TEXT, message TEXT)");
    wxLogMessage("kept");
    EXPECT_EQ(Text("SELECT message FROM log"), "kept");
}

// A record costs no disk flush of its own, yet a process killed right after logging it loses
// nothing, and every other write of the connection is still synced on its commit.
TEST(DBLogRecords, AreInTheFileAtOnceWhileOtherWritesStaySynced)
{
    const dbtest::TestDatabase db = dbtest::BuildDatabase(dbtest::SchemaOnly);
    SqlDatabase::Close();
    EXPECT_TRUE(dbtest::RunThenKill(db, [] {
        ActiveSink log;
        wxLogMessage("last words");
        return Text("PRAGMA synchronous") == "2";
    }));

    ASSERT_EQ(SqlDatabase::Open(wxString::FromUTF8(db.path), wxString::FromUTF8(db.key)), 0);
    EXPECT_EQ(Text("SELECT message FROM log"), "last words");
    SqlDatabase::Close();
}

TEST_F(DBLogTest, InsertStoresTheTimeOfTheCall)
{
    const wxDateTime t(31, wxDateTime::Dec, 2025, 23, 59, 58);
    EXPECT_EQ(Scriptlog::Insert("m", 2, t, "Controller", 1, 2, 3, 4), 0);
    EXPECT_EQ(Text("SELECT timestamp || '|' || component FROM log"), "2025-12-31 23:59:58|Controller");
    SqlDatabase::Close();
    EXPECT_EQ(Scriptlog::Insert("m", 2, t, "Controller", 1, 2, 3, 4), -1);
}
