#include "common/KeyFile.h"

#include "platform/AtomicFile.h"

#include <openssl/rand.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <vector>

namespace {

struct EntryFormat {
    const char* name;
    int digits;
    bool upper;
};

const EntryFormat kEntries[] = {
    {KeyFile::DatabaseKey, 64, false},   {KeyFile::FilePassword, 25, true},
    {KeyFile::FileSalt, 25, true},       {KeyFile::RegisterStart, 64, true},
    {KeyFile::RegisterTaps, 64, true},   {KeyFile::SigningKey, 64, true},
    {KeyFile::LogServerAccess, 32, false},
};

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

bool RandomHex(int digits, bool upper, std::string& out)
{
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

bool KeyFile::Create(const std::string& path)
{
    auto entries = ReadEntries(path);
    std::string text = "# Secrets of this install. Keep this file readable by its owner only.\n";
    for (const auto& entry : kEntries) {
        std::string& value = entries[entry.name];
        if (value.empty() && !RandomHex(entry.digits, entry.upper, value))
            return false;
        text += std::string(entry.name) + "=" + value + "\n";
    }

    // mkstemp makes the temporary file 0600, so the secrets never exist with wider permissions.
    std::string error;
    return platform::AtomicFile::Write(path, text, error, 0600);
}
