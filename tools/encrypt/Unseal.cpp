// sorvane-unseal: makes the sealed workload files of an install plain, as a run's decrypt step
// does before it plays a scenario, for work outside a run (the calibration of the workloads):
//
//   sorvane-unseal <install dir> <scenario id>...
//
// Meant for a private copy of an install: each file of the scenarios that the install's
// database lists in scenario_encrypt is decrypted in place (mode bits kept) with the pass-phrases
// of the install's own key file. Its digest is checked against scenario_hash first, so a damaged,
// foreign or already decrypted file is refused rather than turned into garbage, and so is a key
// file whose pass-phrases are not those the files were sealed with (the recorded key check value).
//
// Exit status: 0 every file decrypted, 1 a file refused or not decrypted, 2 refused arguments.
#include "common/Digest.h"
#include "common/KeyFile.h"
#include "common/SystemUtils.h"
#include "database/Benchmark.h"
#include "database/DatabaseKeys.h"
#include "database/Scenario.h"
#include "database/SqlDatabase.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <openssl/crypto.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

bool Fail(const std::string& why)
{
    std::fprintf(stderr, "sorvane-unseal: %s\n", why.c_str());
    return false;
}

bool ParseId(const char* text, int32_t& id)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value <= 0 || value > 0x7fffffff)
        return false;
    id = static_cast<int32_t>(value);
    return true;
}

bool UnsealScenario(const std::string& install, int32_t scenario, const wxString& keyCheck)
{
    // The digests recorded for the scenario's files, by path.
    std::map<std::string, std::pair<wxString, wxString>> digests;
    for (int32_t id = Scenario::GetFirstHashId(scenario); id > 0; id = Scenario::GetNextHashId(id, scenario))
        digests[ExpandEnvVars(Scenario::GetHashPath(id)).utf8_string()] = {Scenario::GetHashType(id),
                                                                            Scenario::GetHash(id)};
    // Every file is checked before any is decrypted, so a refused scenario is left as it was;
    // the decryption checks each digest once more in the read that decrypts it.
    std::vector<std::pair<std::string, wxString>> files;
    for (int32_t id = Scenario::GetFirstEncryptId(scenario); id > 0; id = Scenario::GetNextEncryptId(id, scenario)) {
        const std::string path = ExpandEnvVars(Scenario::GetEncryptPath(id)).utf8_string();
        if (path.compare(0, install.size() + 9, install + "/Scripts/") != 0 || path.find("/../") != std::string::npos)
            return Fail(path + " lies outside the install's Scripts folder");
        const auto recorded = digests.find(path);
        if (recorded == digests.end())
            return Fail("no digest is recorded for " + path);
        wxString digest;
        DigestFile(digest, wxFileName(wxString::FromUTF8(path)), recorded->second.first);
        if (digest.empty() || digest.CmpNoCase(recorded->second.second) != 0)
            return Fail(path + " does not match its recorded digest (damaged, foreign or decrypted already)");
        files.emplace_back(path, recorded->second.second);
    }
    if (files.empty())
        return Fail("the database lists no sealed file of scenario " + std::to_string(scenario));
    for (const auto& [path, digest] : files) {
        const wxFileName file(wxString::FromUTF8(path));
        if (!DecryptSealedFile(file, file, digest, keyCheck))
            return Fail("cannot decrypt " + path);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <install dir> <scenario id>...\n", argv[0]);
        return 2;
    }
    std::vector<int32_t> scenarios;
    for (int i = 2; i < argc; ++i) {
        int32_t id = 0;
        if (!ParseId(argv[i], id)) {
            std::fprintf(stderr, "%s: \"%s\" is no scenario id\n", argv[0], argv[i]);
            return 2;
        }
        scenarios.push_back(id);
    }
    char* resolved = realpath(argv[1], nullptr);
    if (!resolved) {
        std::fprintf(stderr, "%s: no install folder %s\n", argv[0], argv[1]);
        return 2;
    }
    const std::string install = resolved;
    std::free(resolved);
    // The database's paths and the key file are those of this install.
    setenv("BENCHMARK_DIR", install.c_str(), 1);

    wxInitializer wx;
    if (!wx.IsOk()) {
        Fail("the toolkit cannot be initialised");
        return 1;
    }
    // The common services report through the log; here that is the standard error stream.
    wxLog::SetActiveTarget(new wxLogStderr);

    std::string key = KeyFile::Get(KeyFile::DatabaseKey);
    const int opened = SqlDatabase::Open(wxString::FromUTF8(install + "/Config/Sorvane25.db"), wxString::FromUTF8(key));
    OPENSSL_cleanse(key.data(), key.size());
    if (opened != 0) {
        Fail("the install's database does not open with its key file");
        return 1;
    }
    const wxString keyCheck = Benchmark::GetValue(DatabaseKeys::Product::FileKeyCheck);
    bool ok = true;
    for (const int32_t scenario : scenarios)
        ok = ok && UnsealScenario(install, scenario, keyCheck);
    SqlDatabase::Close();
    return ok ? 0 : 1;
}
