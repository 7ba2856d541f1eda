// sorvane-dbbuild: builds the install's encrypted database from its SQL scripts.
//   sorvane-dbbuild <key file> <database> <script.sql>...
// The key is read from the key file (entry "database_key"), never from the command line.
// The database is rebuilt only when it is missing, older than one of the scripts, or does not
// open with the key; --force rebuilds it in any case.
#include "common/KeyFile.h"
#include "database/DatabaseBuilder.h"
#include "database/SqlDatabase.h"

#include <wx/init.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

bool NewerThan(const char* a, const char* b)
{
    struct stat sa {}, sb {};
    if (stat(a, &sa) != 0 || stat(b, &sb) != 0)
        return false;
    return sa.st_mtim.tv_sec > sb.st_mtim.tv_sec ||
           (sa.st_mtim.tv_sec == sb.st_mtim.tv_sec && sa.st_mtim.tv_nsec > sb.st_mtim.tv_nsec);
}

bool UpToDate(const char* database, const wxString& key, const std::vector<const char*>& scripts)
{
    struct stat st {};
    if (stat(database, &st) != 0)
        return false;
    for (const char* script : scripts)
        if (NewerThan(script, database))
            return false;
    const bool opens = SqlDatabase::Open(wxString::FromUTF8(database), key) == 0 &&
                       SqlDatabase::Exec("SELECT COUNT(*) FROM state", nullptr, nullptr) == 0;
    SqlDatabase::Close();
    return opens;
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    bool force = false;
    std::vector<const char*> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--force") == 0)
            force = true;
        else
            args.push_back(argv[i]);
    }
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: %s [--force] <key file> <database> <script.sql>...\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!KeyFile::Check(args[0], error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    const wxString key = wxString::FromUTF8(KeyFile::Get(args[0], KeyFile::DatabaseKey));
    if (key.empty()) {
        std::fprintf(stderr, "%s: no database key in %s\n", argv[0], args[0]);
        return 1;
    }
    const std::vector<const char*> scripts(args.begin() + 2, args.end());
    if (!force && UpToDate(args[1], key, scripts))
        return 0;

    std::vector<wxString> files;
    for (const char* script : scripts)
        files.push_back(wxString::FromUTF8(script));
    wxString buildError;
    if (!DatabaseBuilder::Build(wxString::FromUTF8(args[1]), key, files, buildError)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], static_cast<const char*>(buildError.utf8_str()));
        return 1;
    }
    return 0;
}
