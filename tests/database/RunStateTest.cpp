/*
 * Tests State and Aggregation. State is a key/value table that holds run progress. Aggregation is
 * an id-ordered list of steps that section markers split into walks. StateTest starts from the
 * seeded database, which has a state row for each key in DatabaseKeys::StateKeys. AggregationTest
 * starts empty and inserts its own rows. Both tests cover how stored text is read as typed values,
 * and what reads give when a row or the whole table is missing.
 */
#include "database/Aggregation.h"
#include "database/DatabaseKeys.h"
#include "database/State.h"

#include "DatabaseFixture.h"

#include <gtest/gtest.h>

using dbtest::Sql;

class StateTest : public dbtest::SeededDatabase {};

TEST_F(StateTest, StatusTextsMapToTheirIdsAndAnythingElseIsUnknown)
{
    struct Case {
        const char* text;  // nullptr: NULL
        RunStatus status;
    } cases[] = {
        {"newrun", RunStatusNewRun},       {"completed", RunStatusCompleted},
        {"unknown", RunStatusUnknown},     {"resume", RunStatusResume},
        {"canceled", RunStatusCanceled},   {"batterydone", RunStatusBatteryDone},
        {"Completed", RunStatusUnknown},   {"newrun ", RunStatusUnknown},
        {"cancelled", RunStatusUnknown},   {"", RunStatusUnknown},
        {nullptr, RunStatusUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "NULL");
        // Writes raw text, or SQL NULL for a null pointer, straight into the status row, bypassing
        // SetStatus so that any text can be tried.
        Sql(std::string("UPDATE state SET value = ") + (c.text ? "'" + std::string(c.text) + "'" : "NULL") +
            " WHERE key = 'status'");
        // Matching is exact, so a different case, a trailing space or another spelling all give
        // unknown.
        EXPECT_EQ(State::GetStatus(), c.status);
    }
    // Every id from RunStatusNewRun through RunStatusBatteryDone, written with SetStatus, reads
    // back as the same id.
    for (int id = RunStatusNewRun; id <= RunStatusBatteryDone; ++id) {
        ASSERT_EQ(State::SetStatus(static_cast<RunStatus>(id)), 0);
        EXPECT_EQ(State::GetStatus(), id);
    }
}

TEST_F(StateTest, ValuesReadAsIntegersAndFlags)
{
    struct Case {
        const char* value;
        int32_t asInt;
        bool asBool;
    } cases[] = {
        {"1", 1, true}, {"TRUE", 0, true}, {"true", 0, false}, {"yes", 0, false},
        {"2", 2, false}, {"", -1, false}, {"-1", -1, false}, {"17abc", 17, false},
    };
    // GetInt reads a leading integer and ignores the rest, so 17abc gives 17. Non-numeric text
    // such as TRUE gives 0, and empty text gives -1, like a missing key. GetBool is true only for
    // 1 and TRUE.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(State::SetValue("is_iteration", c.value), 0);
        EXPECT_EQ(State::GetValue("is_iteration"), c.value);
        EXPECT_EQ(State::GetInt("is_iteration"), c.asInt);
        EXPECT_EQ(State::GetBool("is_iteration"), c.asBool);
    }
    EXPECT_EQ(State::SetInt("aggregation_id", 42), 0);
    // SetInt stores the number as decimal text.
    EXPECT_EQ(State::GetValue("aggregation_id"), "42");

    // A key without a row stores nothing and still succeeds.
    EXPECT_EQ(State::SetValue("no_such_key", "5"), 0);
    EXPECT_EQ(State::GetValue("no_such_key"), "");
    EXPECT_EQ(State::GetInt("no_such_key"), -1);

    // With the table gone, writes give -1, reads give empty text or unknown, and ResetForNewRun
    // reports 1.
    Sql("DROP TABLE state");
    EXPECT_EQ(State::SetValue("status", "resume"), -1);
    EXPECT_EQ(State::GetValue("status"), "");
    EXPECT_EQ(State::GetStatus(), RunStatusUnknown);
    EXPECT_EQ(State::ResetForNewRun(), 1);
}

TEST_F(StateTest, ResetForNewRunClearsEveryKeyButStatus)
{
    // Every state key is set to 7 first, so the reset's effect on each key is visible.
    for (const char* key : DatabaseKeys::StateKeys())
        ASSERT_EQ(State::SetValue(key, "7"), 0);
    ASSERT_EQ(State::SetStatus(RunStatusCompleted), 0);

    ASSERT_EQ(State::ResetForNewRun(), 0);
    for (const char* key : DatabaseKeys::StateKeys()) {
        SCOPED_TRACE(key);
        const std::string k(key);
        // After the reset no key reads true. status reads newrun, verification_step_completed
        // reads 0, and every other key reads -1.
        EXPECT_FALSE(State::GetBool(key));
        if (k == "status")
            EXPECT_EQ(State::GetValue(key), "newrun");
        else if (k == "verification_step_completed")
            EXPECT_EQ(State::GetInt(key), 0);
        else
            EXPECT_EQ(State::GetInt(key), -1);
    }
    EXPECT_EQ(State::GetStatus(), RunStatusNewRun);
}

TEST_F(StateTest, FailedResetChangesNothing)
{
    ASSERT_EQ(State::SetStatus(RunStatusCompleted), 0);
    ASSERT_EQ(State::SetInt("project_id", 3), 0);
    // The second statement fails: the first one must not stay half done.
    Sql("CREATE TRIGGER refuse BEFORE UPDATE OF value ON state WHEN NEW.key = 'status' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_EQ(State::ResetForNewRun(), 1);
    EXPECT_EQ(State::GetInt("project_id"), 3);
    EXPECT_EQ(State::GetStatus(), RunStatusCompleted);
}

class AggregationTest : public dbtest::EmptyDatabase {};

TEST_F(AggregationTest, WalkStopsAtSectionMarkers)
{
    // Inserted out of order: the walk follows the ids.
    Sql("INSERT INTO aggregation (id, scenario_id, type) VALUES"
        " (6, 0, 'reboot'), (1, 0, 'checkpoint'), (3, 2, 'scenario_script'), (2, 0, 'iteration_begin'),"
        " (5, 0, 'error_begin'), (4, NULL, 'iteration_end'), (8, 0, 'fatal_begin'), (9, 0, 'screencapture')");
    // GetFirstId gives the lowest id, whatever the insert order.
    EXPECT_EQ(Aggregation::GetFirstId(), 1);
    struct Case {
        int32_t id;
        int32_t next;
    } walk[] = {{0, 1}, {1, 2}, {3, 4}, {4, 0}, {5, 6}, {6, 0}, {8, 9}, {9, 0}, {100, 0}};
    for (const Case& c : walk)
        EXPECT_EQ(Aggregation::GetNextId(c.id), c.next) << "after " << c.id;

    // Each of these getters returns the id of the row of that type.
    EXPECT_EQ(Aggregation::GetIterationBeginId(), 2);
    EXPECT_EQ(Aggregation::GetIterationEndId(), 4);
    EXPECT_EQ(Aggregation::GetErrorBeginId(), 5);
    EXPECT_EQ(Aggregation::GetFatalBeginId(), 8);
    EXPECT_EQ(Aggregation::GetScenarioId(3), 2);
    EXPECT_EQ(Aggregation::GetScenarioId(4), 0);   // NULL reads 0
    EXPECT_EQ(Aggregation::GetScenarioId(77), 0);  // no row: 0, not -1
    EXPECT_EQ(Aggregation::GetType(3), "scenario_script");
    EXPECT_EQ(Aggregation::GetType(77), "");

    // Several rows of one type: the last one.
    Sql("INSERT INTO aggregation (id, scenario_id, type) VALUES (7, 0, 'iteration_begin')");
    EXPECT_EQ(Aggregation::GetIterationBeginId(), 7);
}

TEST_F(AggregationTest, EmptyListAndFailedReads)
{
    // On an empty table the reads give 0, which ends a walk. Only a failed statement gives -1, as
    // shown below.
    EXPECT_EQ(Aggregation::GetFirstId(), 0);
    EXPECT_EQ(Aggregation::GetNextId(0), 0);
    EXPECT_EQ(Aggregation::GetErrorBeginId(), 0);

    Sql("DROP TABLE aggregation");
    EXPECT_EQ(Aggregation::GetFirstId(), -1);
    EXPECT_EQ(Aggregation::GetNextId(1), -1);
    EXPECT_EQ(Aggregation::GetIterationEndId(), -1);
    EXPECT_EQ(Aggregation::GetScenarioId(1), -1);
    // GetType signals a failed statement with empty text, the same as a missing row.
    EXPECT_EQ(Aggregation::GetType(1), "");
}
