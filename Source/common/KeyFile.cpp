/*
 * Reads, checks and completes the install's key file, with kEntries as the one table of names and
 * value formats. ReadEntries parses leniently for Get: it skips comments and lines without '=',
 * and a later duplicate overwrites an earlier one. Check reads the whole file through AtomicFile
 * and holds every line to LineFault's strict rules, stopping at the first fault. Create runs Check
 * first, fills each missing entry with random hexadecimal, and rewrites the whole file in kEntries
 * order.
 */
#include "common/KeyFile.h"

#include "platform/AtomicFile.h"

#include <openssl/rand.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <vector>

namespace {

// The digit count is exact. The upper flag only sets the case of freshly generated values; Check
// accepts either case.
struct EntryFormat {
    const char* name;
    int digits;
    bool upper;
};

// Create writes the entries in this order, and FindEntry matches names against this table.
const EntryFormat kEntries[] = {
    {KeyFile::DatabaseKey, 64, false},   {KeyFile::FilePassword, 25, true},
    {KeyFile::FileSalt, 25, true},       {KeyFile::RegisterStart, 64, true},
    {KeyFile::RegisterTaps, 64, true},   {KeyFile::SigningKey, 64, true},
    {KeyFile::LogServerAccess, 32, false},
};

// A file that cannot be opened yields an empty map, so Get returns empty. The value is everything
// after the first '=', including any trailing carriage return.
std::map<std::string, std::string> ReadEntries(const std::string& path)
{
    std::map<std::string, std::string> entries;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            entries[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return entries;
}

const EntryFormat* FindEntry(const std::string& name)
{
    for (const auto& entry : kEntries)
        if (name == entry.name)
            return &entry;
    return nullptr;
}

// The first fault of one line, or an empty text. Values are never quoted: they are secrets.
std::string LineFault(const std::string& line, size_t number, std::set<std::string>& seen)
{
    const std::string where = "line " + std::to_string(number);
    const auto eq = line.find('=');
    const std::string name = eq == std::string::npos ? line : line.substr(0, eq);
    const EntryFormat* format = FindEntry(name);
    if (eq == std::string::npos)
        return where + " is not of the form name=value";
    if (!format) {
        // Blanks or a carriage return around a known name are the likelier mistake.
        const auto first = name.find_first_not_of(" \t\r");
        const auto last = name.find_last_not_of(" \t\r");
        const std::string bare = first == std::string::npos ? "" : name.substr(first, last - first + 1);
        if (FindEntry(bare))
            return "entry " + bare + " (" + where + ") has blanks around its name";
        return where + " names no known entry";
    }
    const std::string entry = "entry " + name + " (" + where + ")";
    // The seen set lives across all lines of one Check call, so it is the second occurrence of a
    // name that gets reported.
    if (!seen.insert(name).second)
        return entry + " is given twice";
    const std::string value = line.substr(eq + 1);
    if (!value.empty() && value.back() == '\r')
        return entry + " ends in a carriage return (a Windows line end)";
    if (value.find_first_of(" \t") != std::string::npos)
        return entry + " has blanks in its value";
    // For example, file_password needs exactly 25 digits, so a value of 24 or 26 digits, or one
    // holding 'g', fails here.
    if (value.size() != static_cast<size_t>(format->digits) ||
        value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return entry + " is not " + std::to_string(format->digits) + " hexadecimal digits";
    return std::string();
}

bool RandomHex(int digits, bool upper, std::string& out)
{
    // An odd digit count draws one extra nibble, which the resize below drops. For 25 digits, 13
    // bytes give 26 digits, trimmed to 25.
    std::vector<unsigned char> bytes((digits + 1) / 2);
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        return false;
    const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    out.clear();
    for (unsigned char b : bytes) {
        out += alphabet[b >> 4];
        out += alphabet[b & 0x0f];
    }
    out.resize(digits);
    return true;
}

}  // namespace

std::string KeyFile::DefaultPath()
{
    // Without BENCHMARK_DIR the result is "/Config/Sorvane25.keys", a path at the file system
    // root.
    const char* dir = std::getenv("BENCHMARK_DIR");
    return std::string(dir ? dir : "") + "/Config/Sorvane25.keys";
}

std::string KeyFile::Get(const std::string& name)
{
    return Get(DefaultPath(), name);
}

std::string KeyFile::Get(const std::string& path, const std::string& name)
{
    const auto entries = ReadEntries(path);
    const auto it = entries.find(name);
    return it == entries.end() ? std::string() : it->second;
}

bool KeyFile::Check(const std::string& path, std::string& error)
{
    std::string content;
    bool exists = false;
    if (!platform::AtomicFile::Read(path, content, exists, error))
        return false;
    std::set<std::string> seen;
    // Every line is counted, comments and blank lines included, so the numbers in messages match
    // the file's own line numbering.
    size_t number = 0;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        // A last line with no trailing newline is still checked.
        if (end == std::string::npos)
            end = content.size();
        const std::string line = content.substr(start, end - start);
        start = end + 1;
        ++number;
        // A lone carriage return is a blank line with a Windows line end, so it is skipped rather
        // than reported.
        if (line.empty() || line[0] == '#' || line == "\r")
            continue;
        const std::string fault = LineFault(line, number, seen);
        if (!fault.empty()) {
            error = path + ": " + fault;
            return false;
        }
    }
    return true;
}

bool KeyFile::Create(const std::string& path, std::string& error)
{
    // A malformed entry would otherwise be kept as it is, or dropped and replaced by a fresh
    // value, and only a later consumer would fail, without naming it.
    if (!Check(path, error))
        return false;
    // Check has passed, so the values read here are well-formed and are kept exactly as given,
    // case included.
    auto entries = ReadEntries(path);
    std::string text = "# Secrets of this install. Keep this file readable by its owner only.\n";
    for (const auto& entry : kEntries) {
        // operator[] inserts an empty value for a missing name, and the next line fills that value
        // with fresh random digits.
        std::string& value = entries[entry.name];
        if (value.empty() && !RandomHex(entry.digits, entry.upper, value)) {
            error = "no random numbers for a new key";
            return false;
        }
        text += std::string(entry.name) + "=" + value + "\n";
    }

    // mkstemp makes the temporary file 0600, so the secrets never exist with wider permissions.
    return platform::AtomicFile::Write(path, text, error, 0600);
}
