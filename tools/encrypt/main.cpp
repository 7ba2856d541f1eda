// sorvane-encrypt: encrypts a file in the form in which the install ships its script files.
//   sorvane-encrypt <key file> <input> <output>
// The pass-phrases are read from the key file named here, never taken from the command line,
// where every user of the machine could read them.
#include "common/Digest.h"
#include "common/KeyFile.h"

#include <openssl/crypto.h>
#include <wx/init.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <key file> <input> <output>\n", argv[0]);
        return 2;
    }
    wxInitializer wx;
    std::string password = KeyFile::Get(argv[1], KeyFile::FilePassword);
    std::string salt = KeyFile::Get(argv[1], KeyFile::FileSalt);
    int rc = 0;
    // The same shape that the program's decryption insists on, so no file is made that the
    // install could not read back.
    const auto isPassPhrase = [](const std::string& text) {
        return text.size() == 25 &&
               text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    };
    if (!isPassPhrase(password) || !isPassPhrase(salt)) {
        std::fprintf(stderr, "%s: %s has no valid file pass-phrases\n", argv[0], argv[1]);
        rc = 1;
    } else if (!EncryptFileAes(wxString::FromUTF8(argv[2]), wxString::FromUTF8(argv[3]),
                               password.c_str(), salt.c_str())) {
        std::fprintf(stderr, "%s: cannot encrypt %s into %s\n", argv[0], argv[2], argv[3]);
        rc = 1;
    }
    OPENSSL_cleanse(password.data(), password.size());
    OPENSSL_cleanse(salt.data(), salt.size());
    return rc;
}
