/*
 * Keeps the run context in a file under the host's store as key=value lines, reads it back with
 * strict checks, and opens the install's database on its behalf. Save writes the four numbers and
 * the database path, one line each. Load refuses a line without '=', a repeated key, a missing or
 * malformed number and a missing or empty database path. OpenDatabase opens the install's database
 * with the key file's database key, but only when the context's database path names that same
 * file.
 */
#include "RunContext.h"

#include "common/KeyFile.h"
#include "database/SqlDatabase.h"
#include "platform/AtomicFile.h"
#include "platform/HostPaths.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

constexpr const char* kDatabase = "/Config/Sorvane25.db";
constexpr const char* kKeyFile = "/Config/Sorvane25.keys";

/// A decimal 32-bit integer with an optional minus sign and nothing else.
std::optional<int32_t> ParseInt(const std::string& text)
{
    // Eleven characters is the longest 32-bit value, "-2147483648".
    if (text.empty() || text.size() > 11)
        return std::nullopt;
    const size_t start = text[0] == '-' ? 1 : 0;
    // Refuses a lone "-" as well as text like "+5", " 5" or "1e3".
    if (start == text.size() || text.find_first_not_of("0123456789", start) != std::string::npos)
        return std::nullopt;
    // At most eleven digits cannot overflow a long long; the range check then rejects values like
    // "99999999999".
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace

std::string RunContext::Path()
{
    return platform::HostPaths::Store("logserver/context");
}

bool RunContext::Save(std::string& error) const
{
    // One line per key: a path that would break the lines is refused rather than recorded.
    if (database.find_first_of("\r\n") != std::string::npos) {
        error = "the database path holds a line break";
        return false;
    }
    const std::string text = "project=" + std::to_string(project) + "\n" +
                             "scenario=" + std::to_string(scenario) + "\n" +
                             "iteration=" + std::to_string(iteration) + "\n" +
                             "retry=" + std::to_string(retry) + "\n" + "database=" + database + "\n";
    const std::string path = Path();
    // The parent folder is made first; the write runs only if that succeeds.
    return platform::AtomicFile::MakeFolders(std::filesystem::path(path).parent_path().string(), error) &&
           platform::AtomicFile::Write(path, text, error);
}

std::optional<RunContext> RunContext::Load(std::string& error)
{
    std::string text;
    bool exists = false;
    // A missing file is not a read failure: Read reports it through exists, which is handled below
    // with its own message.
    if (!platform::AtomicFile::Read(Path(), text, exists, error))
        return std::nullopt;
    if (!exists) {
        error = "no run context has been recorded (" + Path() + ")";
        return std::nullopt;
    }

    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t eq = line.find('=');
        // The key is the text before the first '=' and the value keeps any later '='. An empty
        // line has no '=' and is refused. emplace fails on a repeated key, so a duplicate is an
        // error rather than an override.
        if (eq == std::string::npos || !values.emplace(line.substr(0, eq), line.substr(eq + 1)).second) {
            error = "the run context is not well formed";
            return std::nullopt;
        }
    }

    RunContext context;
    const std::pair<const char*, int32_t*> numbers[] = {{"project", &context.project},
                                                       {"scenario", &context.scenario},
                                                       {"iteration", &context.iteration},
                                                       {"retry", &context.retry}};
    for (const auto& [name, field] : numbers) {
        const auto it = values.find(name);
        // A missing key and an unparsable value give the same error.
        const auto value = it == values.end() ? std::nullopt : ParseInt(it->second);
        if (!value) {
            error = std::string("the run context has no valid ") + name;
            return std::nullopt;
        }
        *field = *value;
    }
    const auto database = values.find("database");
    if (database == values.end() || database->second.empty()) {
        error = "the run context names no database";
        return std::nullopt;
    }
    context.database = database->second;
    return context;
}

bool RunContext::OpenDatabase(const std::string& install, std::string& error) const
{
    // OwnInstall yields an empty string when it cannot locate the library, and a relative folder
    // is refused too.
    if (install.empty() || install.front() != '/') {
        error = "no install folder";
        return false;
    }
    const std::string installed = install + kDatabase;
    // The same file, whatever links or dots either path takes on the way; a missing file is
    // never the same (and is not created by the open below).
    std::error_code ec;
    // Both paths must be absolute. equivalent reports any failure through ec and returns false, so
    // the open goes ahead only for the same existing file.
    if (database.empty() || database.front() != '/' || !std::filesystem::equivalent(database, installed, ec)) {
        error = "the run context's database " + database + " is not the install's database " + installed;
        return false;
    }
    const std::string key = KeyFile::Get(install + kKeyFile, KeyFile::DatabaseKey);
    if (key.empty()) {
        error = "the install's key file holds no database key";
        return false;
    }
    // A nonzero code is a failure and is put into the message.
    const int rc = SqlDatabase::Open(wxString::FromUTF8(installed), wxString::FromUTF8(key));
    if (rc != 0) {
        error = "the database " + installed + " cannot be opened (code " + std::to_string(rc) + ")";
        return false;
    }
    return true;
}
