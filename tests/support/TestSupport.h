#pragma once

// Shared by every test executable. Its main() gives each test process a fresh temporary
// BENCHMARK_HOST (an empty simulated machine) and BENCHMARK_DIR (a private copy of the
// assembled install folder), so that no test ever reads or changes the real machine.

#include <wx/log.h>

#include <string>
#include <vector>

namespace testsupport {

/// The process's private scratch folder; everything below is removed when the tests end.
const std::string& ScratchDir();

/// The simulated machine (BENCHMARK_HOST) of this test process.
std::string HostDir();

/// The private copy of the assembled install (BENCHMARK_DIR) of this test process.
std::string InstallDir();

/// The build tree's test-artifacts/ folder (created when missing): page images and pictures
/// that tests leave for a person to look at.
std::string ArtifactsDir();

/// A fresh, empty folder below the scratch folder.
std::string MakeTempDir(const std::string& prefix = "t");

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

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    std::vector<Record> records_;
    wxLog* previous_;
    bool wasVerbose_;
};

}  // namespace testsupport
