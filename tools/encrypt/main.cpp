// sorvane-encrypt: encrypts files in the form in which the install ships its workload files.
//   sorvane-encrypt <key file> <input> <output>
//   sorvane-encrypt --seal <key file> <install dir> <out.sql> <scenario id>=<Scripts folder>...
// The second form encrypts every workload file of the scenarios in place and writes the SQL of
// their encryption and digest rows (see Seal.h). The pass-phrases are read from the key file
// named here, never taken from the command line, where every user of the machine could read them.
#include "Seal.h"

#include "common/Digest.h"
#include "common/KeyFile.h"

#include <openssl/crypto.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// "<id>=<folder>", the id a positive number and the folder one plain name.
bool ParseScenario(const char* text, SealedScenario& scenario)
{
    const char* equals = std::strchr(text, '=');
    char* end = nullptr;
    const long id = std::strtol(text, &end, 10);
    if (!equals || end != equals || id <= 0 || id > 0x7fffffff)
        return false;
    scenario.id = static_cast<int>(id);
    scenario.folder = equals + 1;
    return !scenario.folder.empty() && scenario.folder.find('/') == std::string::npos &&
           scenario.folder != "." && scenario.folder != "..";
}

int Usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s <key file> <input> <output>\n"
                 "       %s --seal <key file> <install dir> <out.sql> <scenario id>=<Scripts folder>...\n",
                 program, program);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool seal = argc > 1 && std::strcmp(argv[1], "--seal") == 0;
    if (seal ? argc < 6 : argc != 4)
        return Usage(argv[0]);
    char** args = argv + (seal ? 2 : 1);
    std::vector<SealedScenario> scenarios;
    for (int i = 5; seal && i < argc; ++i) {
        scenarios.emplace_back();
        if (!ParseScenario(argv[i], scenarios.back()))
            return Usage(argv[0]);
    }

    wxInitializer wx;
    std::string password = KeyFile::Get(args[0], KeyFile::FilePassword);
    std::string salt = KeyFile::Get(args[0], KeyFile::FileSalt);
    int rc = 0;
    // The same shape that the program's decryption insists on, so no file is made that the
    // install could not read back.
    const auto isPassPhrase = [](const std::string& text) {
        return text.size() == 25 &&
               text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    };
    std::string error;
    if (!isPassPhrase(password) || !isPassPhrase(salt)) {
        std::fprintf(stderr, "%s: %s has no valid file pass-phrases\n", argv[0], args[0]);
        rc = 1;
    } else if (seal) {
        if (!SealWorkloads(args[1], scenarios, args[2], password, salt, error)) {
            std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
            rc = 1;
        }
    } else if (!EncryptFileAes(wxString::FromUTF8(args[1]), wxString::FromUTF8(args[2]),
                               password.c_str(), salt.c_str())) {
        std::fprintf(stderr, "%s: cannot encrypt %s into %s\n", argv[0], args[1], args[2]);
        rc = 1;
    }
    OPENSSL_cleanse(password.data(), password.size());
    OPENSSL_cleanse(salt.data(), salt.size());
    return rc;
}
