// Each seeded scenario played for real through the harness, as a run plays it: the install's
// own workload scripts and programs (at a tiny scale, pauses shortened), the logging library's
// run context, and the measurement tool storing every timed operation in the install's database.
#include "HarnessTestSupport.h"

#include "common/Digest.h"
#include "common/KeyFile.h"
#include "common/SystemUtils.h"
#include "database/Scenario.h"
#include "database/SqlDatabase.h"
#include "database/SqlStatement.h"
#include "harness/ActionRunScenario.h"
#include "harness/MessageType.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <algorithm>
#include <map>

using namespace harnesstest;

namespace {

// The same project id is written into the state table and used to filter the stored timings, so
// the two must agree.
constexpr int32_t kProject = 5;

class ScenarioEndToEnd : public HarnessFixture, public testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override
    {
        HarnessFixture::SetUp();
        // The install's database is opened with the key from the key file, and 0 means success.
        ASSERT_EQ(SqlDatabase::Open(ExpandEnvVars("%BENCHMARK_DIR%/Config/Sorvane25.db"),
                                    wxString::FromUTF8(KeyFile::Get(KeyFile::DatabaseKey))),
                  0);
        // Pauses run at a thousandth of their length, and the workload scale is set for every
        // section this test starts.
        ActionRunScenario::SetPauseTimeScale(0.001);
        scale = std::make_unique<testsupport::ScopedEnv>("SV_WORKLOAD_SCALE", "0.02");
    }

    void TearDown() override
    {
        // The harness goes first, then the pause scale is restored and the database is closed. The
        // environment value is restored when the fixture is destroyed.
        HarnessFixture::TearDown();
        ActionRunScenario::SetPauseTimeScale(1.0);
        SqlDatabase::Close();
    }

    // What the run's "decrypt" step does: the installed workload files become plain for the
    // time of the scenario, their encrypted form kept beside them.
    static void Decrypt(int32_t scenario)
    {
        // The encrypt ids are walked until a non-positive id ends the chain.
        for (int32_t id = Scenario::GetFirstEncryptId(scenario); id > 0;
             id = Scenario::GetNextEncryptId(id, scenario)) {
            const wxString plain = ExpandEnvVars(Scenario::GetEncryptPath(id));
            // The encrypted file is copied to ".enc" first, and then decrypted back over the plain
            // path.
            ASSERT_TRUE(wxCopyFile(plain, plain + ".enc")) << plain;
            ASSERT_TRUE(DecryptDataFile(wxFileName(plain + ".enc"), wxFileName(plain))) << plain;
        }
    }

    static void SetState(int32_t scenario, int32_t iteration)
    {
        // The four state rows are set to the values this run needs. A failed ASSERT here returns
        // only from this helper, not from the test.
        for (const auto& [key, value] :
             std::map<std::string, int32_t>{{"project_id", kProject}, {"scenario_id", scenario},
                                            {"current_iteration", iteration}, {"retry_count", 0}})
            ASSERT_EQ(SqlStatement::Exec("UPDATE state SET value = ?1 WHERE key = ?2",
                                         {wxString::Format("%d", value), wxString::FromUTF8(key)}),
                      0);
    }

    int32_t RunSection(int32_t scenario, const char* section)
    {
        // The response count is taken before sending, so the wait below needs a response newer
        // than any earlier section's.
        const size_t before = controller.Records(0x2005).size();
        MessageData request(MSG_RUN_SCENARIO);
        request.SetLong("scenario_id", scenario);
        request.SetString("section", section);
        request.SetLong("scriptcount", 0);
        request.SetLong("totalscripts", 3);
        request.SetString("wirelessipaddress", "");
        EXPECT_TRUE(controller.Endpoint().Send(request, true));
        // The wait is bounded, so a section that never answers fails the test instead of hanging.
        EXPECT_TRUE(RunUntil([&] { return controller.Records(0x2005).size() > before; }, 120000))
            << section << ": no response";
        const auto responses = controller.Records(0x2005);
        // −99 stands for "no new response", or a response without a status.
        int32_t status = -99;
        if (responses.size() > before)
            responses.back().GetInt("status", status);
        return status;
    }

    // The timings stored per operation of the scenario for one iteration.
    static std::map<int32_t, int> TimingsPerOpid(int32_t scenario, int32_t iteration)
    {
        std::map<int32_t, int> counts;
        SqlRows opids;
        SqlStatement::Query("SELECT opid FROM scenario_opid WHERE scenario_id = ?1", {scenario}, opids);
        for (const auto& row : opids.values)
            counts[std::stoi(row.at(0).utf8_string())] = 0;
        SqlRows measured;
        // Only positive measurements for this project, scenario and iteration are counted.
        SqlStatement::Query("SELECT opid FROM measure_performance WHERE project_id = ?1 AND scenario_id = ?2"
                            " AND iteration = ?3 AND measurement > 0",
                            {kProject, scenario, iteration}, measured);
        for (const auto& row : measured.values)
            ++counts[std::stoi(row.at(0).utf8_string())];
        return counts;
    }

    std::unique_ptr<testsupport::ScopedEnv> scale;
};

TEST_P(ScenarioEndToEnd, EveryOperationGetsExactlyOneTimingPerIteration)
{
    const int32_t scenario = GetParam();
    Decrypt(scenario);
    SetState(scenario, 1);
    // The seeded section time-out (two hours) as it stands: a timer that fired early would
    // fail the first section with 4001.
    ASSERT_EQ(Scenario::GetTimeout(scenario, 0), 7200);
    ASSERT_EQ(RunSection(scenario, "initialize"), 0);
    // Initialize runs once, and then each iteration runs script and verify. The state is updated
    // first, so timings are stored under that iteration.
    for (int32_t iteration = 1; iteration <= 2; ++iteration) {
        SetState(scenario, iteration);
        ASSERT_EQ(RunSection(scenario, "script"), 0) << "iteration " << iteration;
        ASSERT_EQ(RunSection(scenario, "verify"), 0) << "iteration " << iteration;
        const auto counts = TimingsPerOpid(scenario, iteration);
        ASSERT_FALSE(counts.empty());
        for (const auto& [opid, count] : counts)
            EXPECT_EQ(count, 1) << "opid " << opid << ", iteration " << iteration;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeded, ScenarioEndToEnd, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             // The seeded scenario ids 1, 2 and 3 get readable test names.
                             return std::string(info.param == 1   ? "Productivity"
                                                : info.param == 2 ? "Creativity"
                                                                  : "Responsiveness");
                         });

}  // namespace
