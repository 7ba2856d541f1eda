#include "common/Digest.h"

#include "common/KeyFile.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <wx/log.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// Paths are handed over as wide strings; the file system takes UTF-8 whatever the locale.
FilePtr OpenFile(const wxString& path, const char* mode)
{
    return FilePtr(std::fopen(path.utf8_string().c_str(), mode));
}

bool FileDigestHex(wxString& digest, const wxString& path, const EVP_MD* md)
{
    digest.clear();
    FilePtr file = OpenFile(path, "rb");
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!file || !ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1)
        return false;

    unsigned char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        if (EVP_DigestUpdate(ctx.get(), chunk, got) != 1)
            return false;
    }
    if (std::ferror(file.get()))
        return false;

    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), value, &length) != 1)
        return false;
    BytesToHexW(digest, value, length);
    return true;
}

// Key and IV of the install's file format: EVP_BytesToKey over SHA-1 with the first 8 bytes of
// the salt pass-phrase and 5 rounds. Files already shipped depend on every one of these details.
bool DeriveFileKey(const char* password, const char* salt, unsigned char key[32],
                   unsigned char iv[16])
{
    if (!password || !salt || std::strlen(salt) < 8)
        return false;
    unsigned char salt8[8];
    std::memcpy(salt8, salt, sizeof salt8);
    const int keyLength =
        EVP_BytesToKey(EVP_aes_256_cbc(), EVP_sha1(), salt8,
                       reinterpret_cast<const unsigned char*>(password),
                       static_cast<int>(std::strlen(password)), 5, key, iv);
    OPENSSL_cleanse(salt8, sizeof salt8);
    return keyLength == 32;
}

// Streams input through AES-256-CBC in either direction. The output never survives a failure:
// a half-written or unverified plain file must not pass for a good one.
bool CryptFile(const wxString& input, const wxString& output, const char* password,
               const char* salt, bool encrypt)
{
    unsigned char key[32];
    unsigned char iv[16];
    const bool derived = DeriveFileKey(password, salt, key, iv);
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    const bool ready = derived && ctx &&
                       EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv,
                                         encrypt ? 1 : 0) == 1;
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(iv, sizeof iv);
    if (!ready)
        return false;

    FilePtr in = OpenFile(input, "rb");
    if (!in)
        return false;
    FilePtr out = OpenFile(output, "wb");
    if (!out)
        return false;

    unsigned char chunk[4096];
    unsigned char result[sizeof chunk + EVP_MAX_BLOCK_LENGTH];
    int produced = 0;
    bool ok = true;
    size_t got;
    while (ok && (got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0) {
        ok = EVP_CipherUpdate(ctx.get(), result, &produced, chunk, static_cast<int>(got)) == 1 &&
             std::fwrite(result, 1, produced, out.get()) == static_cast<size_t>(produced);
    }
    ok = ok && !std::ferror(in.get()) &&
         EVP_CipherFinal_ex(ctx.get(), result, &produced) == 1 &&
         std::fwrite(result, 1, produced, out.get()) == static_cast<size_t>(produced);
    OPENSSL_cleanse(chunk, sizeof chunk);
    OPENSSL_cleanse(result, sizeof result);

    ok = std::fclose(out.release()) == 0 && ok;
    if (!ok)
        std::remove(output.utf8_string().c_str());
    return ok;
}

// A file pass-phrase of the key file: 25 hexadecimal digits.
bool IsFilePassPhrase(const std::string& text)
{
    return text.size() == 25 &&
           text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

}  // namespace

void BytesToHex(char* out, const unsigned char* bytes, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < count; ++i) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 0x0f];
    }
    out[2 * count] = '\0';
}

void BytesToHexW(wxString& out, const unsigned char* bytes, size_t count)
{
    std::string text(2 * count + 1, '\0');
    BytesToHex(text.data(), bytes, count);
    text.resize(2 * count);
    out = wxString::FromAscii(text.c_str());
}

bool Sha1FileHexW(wxString& digest, const wxString& path)
{
    return FileDigestHex(digest, path, EVP_sha1());
}

bool Sha256FileHexW(wxString& digest, const wxString& path)
{
    return FileDigestHex(digest, path, EVP_sha256());
}

bool DigestFile(wxString& digest, const wxFileName& file, const wxString& algorithm)
{
    const wxString path = file.GetFullPath();
    if (algorithm == "SHA256")
        Sha256FileHexW(digest, path);
    else
        Sha1FileHexW(digest, path);
    return true;
}

bool Sha256StringHex(char out[65], const char* text)
{
    unsigned char value[32];
    unsigned int length = 0;
    if (!text || EVP_Digest(text, std::strlen(text), value, &length, EVP_sha256(), nullptr) != 1 ||
        length != sizeof value) {
        out[0] = '\0';
        return false;
    }
    BytesToHex(out, value, length);
    return true;
}

bool DecryptFileAesW(const wxString& input, const wxString& output, const char* password,
                     const char* salt)
{
    return CryptFile(input, output, password, salt, false);
}

bool EncryptFileAes(const wxString& input, const wxString& output, const char* password,
                    const char* salt)
{
    return CryptFile(input, output, password, salt, true);
}

bool DecryptDataFile(const wxFileName& input, const wxFileName& output)
{
    std::string password = KeyFile::Get(KeyFile::FilePassword);
    std::string salt = KeyFile::Get(KeyFile::FileSalt);
    bool ok = false;
    if (!IsFilePassPhrase(password) || !IsFilePassPhrase(salt)) {
        wxLogError("DecryptDataFile: the key file has no valid file pass-phrases (%s, %s)",
                   KeyFile::FilePassword, KeyFile::FileSalt);
    } else {
        ok = DecryptFileAesW(input.GetFullPath(), output.GetFullPath(), password.c_str(),
                             salt.c_str());
    }
    OPENSSL_cleanse(password.data(), password.size());
    OPENSSL_cleanse(salt.data(), salt.size());
    return ok;
}
