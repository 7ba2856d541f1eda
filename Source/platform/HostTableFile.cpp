/*
 * Reads and writes one tab-separated table file in the host store, always as a whole file. Load
 * splits every line that is neither empty nor a comment at its tabs. Save runs each field through
 * Clean and joins the fields with tabs again. A field therefore reads back as written as long as
 * it held no tab or line break.
 */
#include "platform/HostTableFile.h"

#include "platform/AtomicFile.h"
#include "platform/HostPaths.h"

#include <wx/log.h>

#include <sstream>
#include <utility>

namespace platform {

HostTableFile::HostTableFile(std::string name) : path_(HostPaths::Store(name)) {}

std::optional<std::vector<HostTableFile::Row>> HostTableFile::Load(const std::vector<Row>& seed, const std::string& header) const
{
    std::string text, error;
    bool exists = false;
    if (!AtomicFile::Read(path_, text, exists, error)) {
        wxLogError("HostTableFile::Load: %s", wxString::FromUTF8(error));
        return std::nullopt;
    }
    // A missing file is no error: the seed is saved and returned, and only a failed save makes the
    // load fail.
    if (!exists) {
        if (!Save(seed, header))
            return std::nullopt;
        return seed;
    }
    std::vector<Row> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Skipping these lines keeps Save's header line from ever appearing as a row.
        if (line.empty() || line[0] == '#')
            continue;
        Row row;
        size_t start = 0;
        // Each tab ends a field, and the text after the last tab is the final field. So "a\t\tb"
        // gives three fields with an empty middle one, and a line without tabs gives one field.
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            row.push_back(line.substr(start, tab - start));
        row.push_back(line.substr(start));
        rows.push_back(std::move(row));
    }
    return rows;
}

bool HostTableFile::Save(const std::vector<Row>& rows, const std::string& header) const
{
    std::string text = header + "\n";
    for (const Row& row : rows) {
        for (size_t i = 0; i < row.size(); ++i)
            text += (i ? "\t" : "") + Clean(row[i]);
        text += "\n";
    }
    std::string error;
    // The store folder is made first, so the first save on a fresh host can create the file.
    if (AtomicFile::MakeFolders(HostPaths::StoreDir(), error) && AtomicFile::Write(path_, text, error))
        return true;
    wxLogError("HostTableFile::Save: %s", wxString::FromUTF8(error));
    return false;
}

std::string HostTableFile::Clean(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return out;
}

}  // namespace platform
