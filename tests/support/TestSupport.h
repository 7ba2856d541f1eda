#pragma once

// Shared by every test executable. Its main() gives each test a fresh temporary BENCHMARK_HOST
// (an empty simulated machine), BENCHMARK_DIR (a private copy of the assembled install folder),
// home and temporary folder, so that no test ever reads or changes the real machine, and so
// that a test program passes run whole as well as one test per process (as CTest runs it).
// Between two tests the environment and the working folder return to what they were, and the
// process-wide state that a test folder registers (ResetAfterEachTest) is reset.

#include <wx/log.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

/// The running test's private scratch folder (the process's outside a test); everything below
/// is removed when the test ends.
const std::string& ScratchDir();

/// The simulated machine (BENCHMARK_HOST) of the running test.
std::string HostDir();

/// The private copy of the assembled install (BENCHMARK_DIR) of the running test.
std::string InstallDir();

/// The build tree's test-artifacts/ folder (created when missing): page images and pictures
/// that tests leave for a person to look at.
std::string ArtifactsDir();

/// A fresh, empty folder below the scratch folder.
std::string MakeTempDir(const std::string& prefix = "t");

/// Has reset run after every test, before its folders are removed: for process-wide state of
/// the libraries under test (an open database, a cached machine). Call it from a static
/// initialiser of the test folder's support code; answers true.
bool ResetAfterEachTest(std::function<void()> reset);

/// Writes a file (creating its folders); returns its path.
std::string WriteFile(const std::string& path, const std::string& content);

/// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

/// Writes a file below the host folder, e.g. WriteHostFile("sys/class/power_supply/BAT0/type", "Battery\n").
std::string WriteHostFile(const std::string& relative, const std::string& content);

/// Sets (or with unset, removes) an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const std::string& name, const std::string& value);
    explicit ScopedEnv(const std::string& name);  // unsets
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    bool had_;
    std::string old_;
};

/// Collects every wx log record for the life of the object (verbose records included) and
/// restores the previous log target afterwards.
class LogCapture : public wxLog {
public:
    struct Record {
        wxLogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture() override;

    const std::vector<Record>& Records() const { return records_; }

    /// True when some record's text contains the fragment.
    bool Contains(const std::string& fragment) const;

    /// True when some record at the given level contains the fragment.
    bool Contains(wxLogLevel level, const std::string& fragment) const;

    /// Every record's text, a line each (for the message of a failed expectation).
    std::string Text() const;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    std::vector<Record> records_;
    wxLog* previous_;
    bool wasVerbose_;
};

}  // namespace testsupport
