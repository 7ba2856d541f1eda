#include "common/Digest.h"

#include "common/KeyFile.h"
#include "platform/AtomicFile.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <wx/log.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The name of an unfinished output ends so; an interrupted run may leave one behind.
const char kPartSuffix[] = ".part";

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

// The key check value of a derived key and IV: SHA-256 over a label of its own (so the value is
// no digest that anything else computes) followed by the key and the IV.
std::string KeyCheckHex(const unsigned char key[32], const unsigned char iv[16])
{
    static const char kLabel[] = "Sorvane25 sealed file key check 1";
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), kLabel, sizeof kLabel) != 1 ||
        EVP_DigestUpdate(ctx.get(), key, 32) != 1 || EVP_DigestUpdate(ctx.get(), iv, 16) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), value, &length) != 1)
        return std::string();
    std::string hex(2 * length + 1, '\0');
    BytesToHex(hex.data(), value, length);
    hex.resize(2 * length);
    return hex;
}

std::string ErrnoText(const std::string& what)
{
    return what + " (" + std::strerror(errno) + ")";
}

// Streams input through AES-256-CBC in either direction into an exclusively created temporary
// file beside the output, which replaces the output only when everything verified: the final
// block and, when one is given, the input's SHA-256. A key check value, when one is given, must
// match the derived key before anything is opened or written. So the output is whole or untouched (a
// half-written or unverified plain file must never pass for a good one), the input survives a
// failure also when it is the output itself, and nothing is ever written through a symbolic
// link planted at the output's name. The output takes the input's permission bits (a program
// keeps its run bit) and, for the administrator, its owner.
bool CryptFile(const wxString& input, const wxString& output, const char* password,
               const char* salt, bool encrypt, const std::string* expectedSha256,
               const std::string* expectedKeyCheck, std::string& error)
{
    unsigned char key[32];
    unsigned char iv[16];
    const bool derived = DeriveFileKey(password, salt, key, iv);
    if (derived && expectedKeyCheck) {
        const std::string check = KeyCheckHex(key, iv);
        if (check.size() != expectedKeyCheck->size() ||
            CRYPTO_memcmp(check.data(), expectedKeyCheck->data(), check.size()) != 0) {
            OPENSSL_cleanse(key, sizeof key);
            OPENSSL_cleanse(iv, sizeof iv);
            error = "the key file's pass-phrases are not those " + input.utf8_string() +
                    " was sealed with";
            return false;
        }
    }
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    const bool ready = derived && ctx &&
                       EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv,
                                         encrypt ? 1 : 0) == 1;
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(iv, sizeof iv);
    if (!ready) {
        error = "no file key";
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> md(expectedSha256 ? EVP_MD_CTX_new() : nullptr);
    if (expectedSha256 && (!md || EVP_DigestInit_ex(md.get(), EVP_sha256(), nullptr) != 1)) {
        error = "no digest";
        return false;
    }

    const std::string inPath = input.utf8_string();
    const std::string outPath = output.utf8_string();
    struct stat target {};
    if (::lstat(outPath.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
        error = S_ISLNK(target.st_mode) ? outPath + " is a symbolic link" : outPath + " is no file";
        return false;
    }
    struct stat source {};
    const platform::UniqueFd in = platform::AtomicFile::OpenRegular(inPath, source, error);
    if (!in)
        return false;
    std::string temp;
    platform::UniqueFd out = platform::AtomicFile::CreateBeside(outPath, kPartSuffix, temp, error);
    if (!out)
        return false;

    unsigned char chunk[16384];
    unsigned char result[sizeof chunk + EVP_MAX_BLOCK_LENGTH];
    int produced = 0;
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in.Get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got < 0)
                error = ErrnoText("cannot read " + inPath);
            ok = got == 0;
            break;
        }
        if ((md && EVP_DigestUpdate(md.get(), chunk, static_cast<size_t>(got)) != 1) ||
            EVP_CipherUpdate(ctx.get(), result, &produced, chunk, static_cast<int>(got)) != 1 ||
            !platform::AtomicFile::WriteAll(out.Get(), result, static_cast<size_t>(produced))) {
            error = ErrnoText("cannot write " + temp);
            ok = false;
            break;
        }
    }
    if (ok && expectedSha256) {
        unsigned char value[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        wxString digest;
        if (EVP_DigestFinal_ex(md.get(), value, &length) == 1)
            BytesToHexW(digest, value, length);
        if (digest.utf8_string() != *expectedSha256) {
            error = inPath + " is not the file whose digest is recorded";
            ok = false;
        }
    }
    if (ok && EVP_CipherFinal_ex(ctx.get(), result, &produced) != 1) {
        error = inPath + (encrypt ? " cannot be encrypted" : " is no whole ciphertext of this key");
        ok = false;
    }
    if (ok && !platform::AtomicFile::WriteAll(out.Get(), result, static_cast<size_t>(produced))) {
        error = ErrnoText("cannot write " + temp);
        ok = false;
    }
    OPENSSL_cleanse(chunk, sizeof chunk);
    OPENSSL_cleanse(result, sizeof result);

    if (ok) {
        // Root gives the file back to the input's owner; anyone else owns what it makes.
        if ((::geteuid() == 0 && ::fchown(out.Get(), source.st_uid, source.st_gid) != 0) ||
            ::fchmod(out.Get(), source.st_mode & 0777) != 0) {
            error = ErrnoText("cannot replace " + outPath);
            ok = false;
        }
    }
    if (!ok) {
        out.Close();
        ::unlink(temp.c_str());
        return false;
    }
    return platform::AtomicFile::Commit(std::move(out), temp, outPath, platform::AtomicFile::Existing::Replace,
                                        error);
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
    std::string error;
    return CryptFile(input, output, password, salt, false, nullptr, nullptr, error);
}

bool EncryptFileAes(const wxString& input, const wxString& output, const char* password,
                    const char* salt)
{
    std::string error;
    return CryptFile(input, output, password, salt, true, nullptr, nullptr, error);
}

namespace {

// Decryption with the key file's pass-phrases, the reason of a refusal logged as the method.
bool DecryptWithKeyFile(const wxFileName& input, const wxFileName& output,
                        const std::string* expectedSha256, const std::string* expectedKeyCheck,
                        const char* method)
{
    std::string password = KeyFile::Get(KeyFile::FilePassword);
    std::string salt = KeyFile::Get(KeyFile::FileSalt);
    std::string error;
    bool ok = false;
    if (!IsFilePassPhrase(password) || !IsFilePassPhrase(salt)) {
        error = std::string("the key file has no valid file pass-phrases (") +
                KeyFile::FilePassword + ", " + KeyFile::FileSalt + ")";
    } else {
        ok = CryptFile(input.GetFullPath(), output.GetFullPath(), password.c_str(), salt.c_str(),
                       false, expectedSha256, expectedKeyCheck, error);
    }
    OPENSSL_cleanse(password.data(), password.size());
    OPENSSL_cleanse(salt.data(), salt.size());
    if (!ok)
        wxLogError("%s: %s", method, wxString::FromUTF8(error));
    return ok;
}

}  // namespace

bool DecryptDataFile(const wxFileName& input, const wxFileName& output)
{
    return DecryptWithKeyFile(input, output, nullptr, nullptr, "DecryptDataFile");
}

std::string FileKeyCheckValue(const char* password, const char* salt)
{
    unsigned char key[32];
    unsigned char iv[16];
    std::string check;
    if (DeriveFileKey(password, salt, key, iv))
        check = KeyCheckHex(key, iv);
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(iv, sizeof iv);
    return check;
}

namespace {

// Digests and check values are recorded in lower case; anything but 64 hexadecimal digits
// matches nothing.
bool IsSha256Hex(const std::string& text)
{
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

bool DecryptSealedFile(const wxFileName& input, const wxFileName& output,
                       const wxString& expectedSha256, const wxString& keyCheck)
{
    const std::string expected = expectedSha256.Lower().utf8_string();
    if (!IsSha256Hex(expected)) {
        wxLogError("DecryptSealedFile: no valid recorded digest for %s", input.GetFullPath());
        return false;
    }
    // Without the check value a wrong pass-phrase could pass the padding and write garbage.
    const std::string check = keyCheck.Lower().utf8_string();
    if (!IsSha256Hex(check)) {
        wxLogError("DecryptSealedFile: no valid key check value is recorded for the sealed files; "
                   "%s is not decrypted", input.GetFullPath());
        return false;
    }
    return DecryptWithKeyFile(input, output, &expected, &check, "DecryptSealedFile");
}
