#include "database/DatabaseBuilder.h"

#include "database/SqlDatabase.h"
#include "platform/UniqueFd.h"

#include <wx/file.h>
#include <wx/filename.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool ReadScript(const wxString& file, wxString& text)
{
    wxFile in;
    if (!wxFileName::FileExists(file) || !in.Open(file))
        return false;
    std::string bytes(static_cast<size_t>(in.Length()), '\0');
    if (!bytes.empty() && in.Read(bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        return false;
    text = wxString::FromUTF8(bytes);
    return bytes.empty() || !text.empty();
}

// The finished file's data and its new name reach the disk before the build reports success.
bool SyncPath(const wxString& path, int flags)
{
    const platform::UniqueFd fd(open(path.utf8_str(), flags | O_CLOEXEC));
    return fd && fsync(fd.Get()) == 0;
}

// Removes a file and its journals when present; their absence is no error.
void RemoveWithJournals(const wxString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        unlink((path + suffix).utf8_str());
}

}  // namespace

bool DatabaseBuilder::Build(const wxString& path, const wxString& key, const std::vector<wxString>& scripts,
                            wxString& error)
{
    std::vector<wxString> texts;
    for (const wxString& script : scripts) {
        wxString text;
        if (!ReadScript(script, text)) {
            error = "cannot read " + script;
            return false;
        }
        texts.push_back(text);
    }

    const wxString temp = path + ".building";
    RemoveWithJournals(temp);
    if (SqlDatabase::Open(temp, key) != 0) {
        error = "cannot create " + temp + " with the key given";
        SqlDatabase::Close();
        RemoveWithJournals(temp);
        return false;
    }
    bool ok = SqlDatabase::Exec("BEGIN", nullptr, nullptr) == 0;
    for (size_t i = 0; ok && i < texts.size(); ++i) {
        if (SqlDatabase::Exec(texts[i], nullptr, nullptr) != 0) {
            error = scripts[i] + ": " + SqlDatabase::GetErrorMessage();
            ok = false;
        }
    }
    if (ok && SqlDatabase::Exec("COMMIT", nullptr, nullptr) != 0) {
        error = "cannot commit: " + SqlDatabase::GetErrorMessage();
        ok = false;
    }
    // Fold the journal into the file, so that the single file is the whole database.
    if (ok)
        SqlDatabase::Exec("PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr);
    if (SqlDatabase::Close() != 0 && ok) {
        error = "cannot close " + temp;
        ok = false;
    }
    if (ok && !SyncPath(temp, O_RDONLY)) {
        error = "cannot sync " + temp;
        ok = false;
    }
    if (ok) {
        // Journals of an earlier file must not be replayed into the new one.
        unlink((path + "-wal").utf8_str());
        unlink((path + "-shm").utf8_str());
        if (std::rename(temp.utf8_str(), path.utf8_str()) != 0) {
            error = "cannot rename " + temp + " to " + path;
            ok = false;
        }
    }
    if (!ok) {
        RemoveWithJournals(temp);
        return false;
    }
    wxFileName name(path);
    SyncPath(name.GetPath().empty() ? wxString(".") : name.GetPath(), O_RDONLY | O_DIRECTORY);
    return true;
}
