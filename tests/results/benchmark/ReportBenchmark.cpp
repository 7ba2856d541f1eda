// How long a report takes to write. The layout alone: twelve framed pages with two battery
// charts, encrypted, with the results attachment, saved. And the whole of what the end of a
// run does: Results::Save on a finished project (the results document built from the
// database and signed, the report's pages and charts, the attachment, the encryption, the
// file on the desktop). The report is written once at the end of a run; it should take well
// under two seconds.

#include "DatabaseFixture.h"
#include "ReportSample.h"
#include "ResultsProject.h"

#include "database/Measure.h"
#include "results/PdfDoc.h"
#include "results/ReportCharts.h"
#include "results/ResultsSave.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The benchmark's private folder (host, install copy, reports), made in main().
std::string g_scratch;

// Each case opens a database of its own, built before its timing starts.
void OpenNewDatabase()
{
    SqlDatabase::Close();
    dbtest::BuildDatabase();
}

void TwelvePageReportWithTwoCharts(benchmark::State& state)
{
    OpenNewDatabase();
    // Six hours of samples in five iterations.
    const wxDateTime start(1, wxDateTime::Mar, 2026, 9, 0, 0);
    for (int i = 0; i < 360; ++i)
        Measure::InsertBattery(1, 1 + i % 3, 1 + i / 72, start + wxTimeSpan::Minutes(i), 1.0 - i / 400.0);
    const std::string xml = testsupport::WriteFile(g_scratch + "/results.xml",
                                                   std::string(20000, 'x').insert(0, "<results>") + "</results>\n");
    int n = 0;
    for (auto _ : state) {
        const wxString level = Results::CreateBatteryChart(1, 20, 11, 380, 100, 960, 720, 1);
        const wxString small = Results::CreateBatteryChart(1, 10, 6, 360, 100, 450, 275, 2);
        PdfDoc doc("english", 1, "pt", 1);
        reportsample::Prepare(doc);
        doc.SetTitle("Halvren Sorvane 25 - Bench Results");
        doc.SetProtection(0x814, "", "");
        reportsample::WritePages(doc, 12, {level, small});
        doc.AttachFile(xml, "results.xml", "");
        const std::string pdf = g_scratch + "/report-" + std::to_string(++n) + ".pdf";
        if (!doc.SaveAsFile(pdf) || doc.GetPages().size() != 12)
            state.SkipWithError("the report was not written");
        wxRemoveFile(level);
        wxRemoveFile(small);
        wxRemoveFile(pdf);
    }
}
BENCHMARK(TwelvePageReportWithTwoCharts)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The finished project of the results tests (two scenarios, three iterations, every kind of
// score, a system description), with a battery sample each minute of its ten hours as a
// battery run records them. Each save writes the report under the project's plain name, which
// the one before freed.
void SaveFinishedProject(benchmark::State& state)
{
    OpenNewDatabase();
    resultstest::StoreProject();
    const wxDateTime start(1, wxDateTime::Mar, 2026, 9, 0, 0);
    for (int minute = 1; minute < 600; ++minute) {
        if (minute == 180 || minute == 360)
            continue;  // the project's own samples
        Measure::InsertBattery(1, 1 + (minute / 60) % 2, 1 + minute / 200, start + wxTimeSpan::Minutes(minute),
                               1.0 - minute / 632.0);
    }
    for (auto _ : state) {
        if (!Results::Save(1, "english")) {
            state.SkipWithError("the report was not saved");
            break;
        }
        state.PauseTiming();
        wxRemoveFile(Results::GetReportFile(1));
        state.ResumeTiming();
    }
}
BENCHMARK(SaveFinishedProject)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const char* base = std::getenv("TMPDIR");
    std::string scratch = std::string(base && *base ? base : "/tmp") + "/sorvane-bench-XXXXXX";
    if (!mkdtemp(scratch.data()))
        return 1;
    g_scratch = scratch;
    const std::string install = scratch + "/install";
    fs::create_directories(scratch + "/host");
    fs::create_directories(scratch + "/tmp");
    fs::copy(SORVANE_INSTALL_DIR, install, fs::copy_options::recursive);
    setenv("BENCHMARK_HOST", (scratch + "/host").c_str(), 1);
    setenv("BENCHMARK_DIR", install.c_str(), 1);
    setenv("TMPDIR", (scratch + "/tmp").c_str(), 1);
    {
        wxInitializer wx;
        wxInitAllImageHandlers();
        // The save's status lines would drown the table; its warnings and errors still show.
        wxLog::SetLogLevel(wxLOG_Warning);
        benchmark::RunSpecifiedBenchmarks();
        SqlDatabase::Close();
    }
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return 0;
}
