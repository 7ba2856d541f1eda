#include "Seal.h"

#include "common/Digest.h"
#include "database/DatabaseKeys.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Beside the SQL file while it is written; renamed over it once whole.
const std::string kPartSuffix = ".sealing";
// Beside a file while it is being encrypted (EncryptFileAes); renamed over it once whole.
const std::string kEncryptingSuffix = ".part";

struct SealedFile {
    int scenario;
    std::string path;  // as the database stores it, below %BENCHMARK_DIR%
    std::string type;
    std::string digest;
};

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

std::string HashRowTail(const SealedFile& file)
{
    return Quoted(file.path) + ", 'SHA256', " + Quoted(file.digest);
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool Sha256(const std::string& path, std::string& digest)
{
    wxString hex;
    if (!Sha256FileHexW(hex, wxString::FromUTF8(path)))
        return false;
    digest = hex.utf8_string();
    return true;
}

// Replaces the plain file by its encrypted form, whole, with the same mode bits.
bool EncryptInPlace(const std::string& path, const std::string& password, const std::string& salt,
                    std::string& error)
{
    const wxString file = wxString::FromUTF8(path);
    if (!EncryptFileAes(file, file, password.c_str(), salt.c_str())) {
        error = "cannot encrypt " + path;
        return false;
    }
    return true;
}

std::string Sql(const std::vector<SealedFile>& files, const std::string& keyCheck)
{
    std::ostringstream sql;
    sql << "-- Made when the install folder is assembled; do not edit. The workload files of the\n"
           "-- scenarios are stored encrypted; the digests are those of their encrypted form. The\n"
           "-- key check value tells the pass-phrases they were sealed with from any other.\n";
    sql << "INSERT INTO benchmark (key, value) VALUES (" << Quoted(DatabaseKeys::Product::FileKeyCheck)
        << ", " << Quoted(keyCheck) << ");\n";
    if (files.empty())
        return sql.str();
    sql << "INSERT INTO scenario_encrypt (id, scenario_id, path, type, file_status) VALUES\n";
    for (size_t i = 0; i < files.size(); ++i)
        sql << "  (" << i + 1 << ", " << files[i].scenario << ", " << Quoted(files[i].path) << ", "
            << Quoted(files[i].type) << ", 0)" << (i + 1 < files.size() ? ",\n" : ";\n");
    sql << "INSERT INTO scenario_hash (id, scenario_id, path, type, hash) VALUES\n";
    for (size_t i = 0; i < files.size(); ++i)
        sql << "  (" << i + 1 << ", " << files[i].scenario << ", " << HashRowTail(files[i]) << ")"
            << (i + 1 < files.size() ? ",\n" : ";\n");
    return sql.str();
}

bool WriteIfChanged(const std::string& path, const std::string& text, const std::string& previous,
                    std::string& error)
{
    if (fs::exists(path) && text == previous)
        return true;
    const std::string part = path + kPartSuffix;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            std::remove(part.c_str());
            error = "cannot write " + part;
            return false;
        }
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

bool SealWorkloads(const std::string& installDir, const std::vector<SealedScenario>& scenarios,
                   const std::string& sqlPath, const std::string& password, const std::string& salt,
                   std::string& error)
{
    const std::string keyCheck = FileKeyCheckValue(password.c_str(), salt.c_str());
    if (keyCheck.empty()) {
        error = "no key check value can be made from the pass-phrases";
        return false;
    }
    const std::string previous = ReadText(sqlPath);
    std::vector<SealedFile> files;
    for (const SealedScenario& scenario : scenarios) {
        const std::string relative = "Scripts/" + scenario.folder;
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(installDir + "/" + relative, ec)) {
            const std::string name = entry.path().filename().string();
            if (EndsWith(name, kPartSuffix) || EndsWith(name, kEncryptingSuffix))
                fs::remove(entry.path(), ec);  // left by an interrupted run
            else if (entry.is_regular_file() && !EndsWith(name, ".enc"))
                names.push_back(name);
        }
        if (ec) {
            error = "cannot list " + installDir + "/" + relative + ": " + ec.message();
            return false;
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string path = installDir + "/" + relative + "/" + name;
            SealedFile file{scenario.id, "%BENCHMARK_DIR%/" + relative + "/" + name,
                            EndsWith(name, ".sh") ? "script" : "program", {}};
            if (!Sha256(path, file.digest)) {
                error = "cannot read " + path;
                return false;
            }
            // A file the last run recorded under its present digest is encrypted already.
            if (previous.find(HashRowTail(file)) == std::string::npos) {
                if (!EncryptInPlace(path, password, salt, error) || !Sha256(path, file.digest)) {
                    if (error.empty())
                        error = "cannot read " + path;
                    return false;
                }
            }
            files.push_back(file);
        }
    }
    return WriteIfChanged(sqlPath, Sql(files, keyCheck), previous, error);
}
