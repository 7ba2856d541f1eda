#include "common/Digest.h"
#include "common/KeyFile.h"
#include "platform/StorageFault.h"

#include "support/SmallFileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char kSha256Empty[] = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
const char kSha256Abc[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const char kSha1Empty[] = "da39a3ee5e6b4b0d3255bfef95601890afd80709";

// 10000 bytes: several read chunks and a partial last one.
std::string LongContent()
{
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += static_cast<char>(i % 251);
    return text;
}

}  // namespace

TEST(Digest, DigestFileSelectsTheAlgorithmByTheExactName)
{
    struct Case {
        std::string content;
        const char* algorithm;
        const char* expected;
    } cases[] = {
        {"", "SHA256", kSha256Empty},
        {"abc", "SHA256", kSha256Abc},
        {"", "sha256", kSha1Empty},
        {"", "", kSha1Empty},
        {"abc", "SHA1", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {LongContent(), "SHA256", "0cd0bf930677960951dda8588edcb6b293c0c3b26ef3ba72cddff4ddfc6822c7"},
        {LongContent(), "SHA-256", "29522e73f5c67d3fff39d936ae0bb542db8b05b5"},
    };
    const std::string dir = testsupport::MakeTempDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.algorithm) + " of " + std::to_string(c.content.size()) + " bytes");
        const std::string path = testsupport::WriteFile(dir + "/file", c.content);
        wxString digest;
        EXPECT_TRUE(DigestFile(digest, wxFileName(path), c.algorithm));
        EXPECT_EQ(digest, c.expected);
    }
}

TEST(Digest, MissingFileGivesAnEmptyDigest)
{
    const wxString missing = wxString::FromUTF8(testsupport::MakeTempDir() + "/missing");
    wxString digest = "stale";
    EXPECT_TRUE(DigestFile(digest, wxFileName(missing), "SHA256"));
    EXPECT_TRUE(digest.empty());
    EXPECT_FALSE(Sha1FileHexW(digest, missing));
    EXPECT_FALSE(Sha256FileHexW(digest, missing));
    EXPECT_TRUE(digest.empty());
}

TEST(Digest, FileNamesOutsideAsciiAreOpenedAsUtf8)
{
    const std::string path = testsupport::WriteFile(testsupport::MakeTempDir() + "/Prüfung ü €.txt", "abc");
    wxString digest;
    ASSERT_TRUE(Sha256FileHexW(digest, wxString::FromUTF8(path)));
    EXPECT_EQ(digest, kSha256Abc);
}

TEST(Digest, TextDigestAndHexForms)
{
    char out[65];
    ASSERT_TRUE(Sha256StringHex(out, ""));
    EXPECT_STREQ(out, kSha256Empty);
    ASSERT_TRUE(Sha256StringHex(out, "abc"));
    EXPECT_STREQ(out, kSha256Abc);

    const unsigned char bytes[] = {0x00, 0x0f, 0xab, 0xff};
    char hex[9];
    BytesToHex(hex, bytes, sizeof bytes);
    EXPECT_STREQ(hex, "000fabff");
    wxString wide = "stale";
    BytesToHexW(wide, bytes, sizeof bytes);
    EXPECT_EQ(wide, "000fabff");
    BytesToHexW(wide, bytes, 0);
    EXPECT_TRUE(wide.empty());
}

namespace {

const char kPassword[] = "3F9A1C0B7E24D58A6B1F0E9C2";
const char kSalt[] = "A7C41E09B3D2F8650C1B9E7D4";
const std::string kScript = "#!/bin/sh\n# workload step 7\nexit 0\n";

// kScript encrypted with kPassword and kSalt by an independent implementation (Python: the key
// derivation written out with hashlib, AES-CBC and PKCS#7 from the cryptography package).
std::string ReferenceCiphertext()
{
    const std::string hex = "403105cfdbb9251b8a080132c638e9c6481943140cb510b8e28a91b019c71d70"
                            "dd362f02e71ca04f2b34157f3c3a3635";
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

wxString W(const std::string& path)
{
    return wxString::FromUTF8(path);
}

bool Exists(const std::string& path)
{
    return wxFileName::FileExists(W(path));
}

// The names in a folder, to show that a refused decryption leaves no file behind.
std::vector<std::string> Names(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void WriteKeyFile(const std::string& text)
{
    testsupport::WriteFile(KeyFile::DefaultPath(), text);
}

}  // namespace

TEST(Decrypt, RoundTripKeepsEveryLength)
{
    const std::string dir = testsupport::MakeTempDir();
    for (size_t length : {0, 1, 15, 16, 17, 1000, 10000}) {
        SCOPED_TRACE(length);
        const std::string plain = LongContent().substr(0, length);
        const std::string in = testsupport::WriteFile(dir + "/plain", plain);
        ASSERT_TRUE(EncryptFileAes(W(in), W(dir + "/enc"), kPassword, kSalt));
        EXPECT_EQ(testsupport::ReadFile(dir + "/enc").size(), (length / 16 + 1) * 16);
        ASSERT_TRUE(DecryptFileAesW(W(dir + "/enc"), W(dir + "/out"), kPassword, kSalt));
        EXPECT_EQ(testsupport::ReadFile(dir + "/out"), plain);
    }
}

TEST(Decrypt, MatchesAnIndependentlyMadeCiphertext)
{
    const std::string dir = testsupport::MakeTempDir();
    const std::string enc = testsupport::WriteFile(dir + "/step.sh.enc", ReferenceCiphertext());
    ASSERT_TRUE(DecryptFileAesW(W(enc), W(dir + "/a"), kPassword, kSalt));
    EXPECT_EQ(testsupport::ReadFile(dir + "/a"), kScript);

    const std::string plain = testsupport::WriteFile(dir + "/step.sh", kScript);
    ASSERT_TRUE(EncryptFileAes(W(plain), W(dir + "/b"), kPassword, kSalt));
    EXPECT_EQ(testsupport::ReadFile(dir + "/b"), ReferenceCiphertext());

    // The install's decryption takes the password and the salt from the key file, in that order.
    WriteKeyFile(std::string("file_password=") + kPassword + "\nfile_salt=" + kSalt + "\n");
    ASSERT_TRUE(DecryptDataFile(wxFileName(W(enc)), wxFileName(W(dir + "/c"))));
    EXPECT_EQ(testsupport::ReadFile(dir + "/c"), kScript);
}

// A wrong key or a damaged file must not leave a garbage script that passes for a good one; the
// file already at the output stays as it was.
TEST(Decrypt, BadInputFailsAndWritesNothing)
{
    const std::string dir = testsupport::MakeTempDir();
    const std::string whole = ReferenceCiphertext();
    struct Case {
        const char* name;
        std::string ciphertext;
        const char* password;
    } cases[] = {
        {"wrong pass-phrase", whole, "3F9A1C0B7E24D58A6B1F0E9C3"},
        {"truncated to a partial block", whole.substr(0, 47), kPassword},
        {"last block missing", whole.substr(0, 32), kPassword},
        {"empty", "", kPassword},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string enc = testsupport::WriteFile(dir + "/in.enc", c.ciphertext);
        testsupport::WriteFile(dir + "/out", "previous");
        EXPECT_FALSE(DecryptFileAesW(W(enc), W(dir + "/out"), c.password, kSalt));
        EXPECT_EQ(testsupport::ReadFile(dir + "/out"), "previous");
    }

    EXPECT_FALSE(DecryptFileAesW(W(dir + "/missing"), W(dir + "/out"), kPassword, kSalt));
    EXPECT_EQ(testsupport::ReadFile(dir + "/out"), "previous");
    EXPECT_FALSE(DecryptFileAesW(W(dir + "/missing"), W(dir + "/new"), kPassword, kSalt));
    EXPECT_FALSE(Exists(dir + "/new"));
    EXPECT_FALSE(DecryptFileAesW(W(dir + "/in.enc"), W(dir + "/no/such/dir/out"), kPassword, kSalt));
    EXPECT_FALSE(DecryptFileAesW(W(dir + "/in.enc"), W(dir + "/out"), kPassword, "short"));
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"in.enc", "out"}));
}

TEST(Decrypt, DataFileNeedsValidPassPhrasesAndNeverLogsThem)
{
    const std::string dir = testsupport::MakeTempDir();
    const std::string enc = testsupport::WriteFile(dir + "/in.enc", ReferenceCiphertext());
    testsupport::LogCapture log;
    const std::string keyFiles[] = {
        "",
        std::string("file_password=") + kPassword + "\n",
        std::string("file_password=") + kPassword + "\nfile_salt=A7C41E09\n",
        std::string("file_password=") + kPassword + "\nfile_salt=A7C41E09B3D2F8650C1B9E7DX\n",
    };
    for (const std::string& keyFile : keyFiles) {
        SCOPED_TRACE(keyFile);
        WriteKeyFile(keyFile);
        EXPECT_FALSE(DecryptDataFile(wxFileName(W(enc)), wxFileName(W(dir + "/out"))));
        EXPECT_FALSE(Exists(dir + "/out"));
    }
    EXPECT_TRUE(log.Contains(wxLOG_Error, "DecryptDataFile"));
    EXPECT_FALSE(log.Contains(kPassword));
    EXPECT_FALSE(log.Contains("A7C41E09"));
}

namespace {

std::string Sha256Of(const std::string& path)
{
    wxString digest;
    EXPECT_TRUE(Sha256FileHexW(digest, W(path)));
    return digest.utf8_string();
}

// What the seal records for kPassword and kSalt.
wxString KeyCheck()
{
    return W(FileKeyCheckValue(kPassword, kSalt));
}

// A wrong pass-phrase whose key, by chance, ends the reference ciphertext in valid padding (about
// one key in 256 does): the first of a fixed sequence, so every run tries the same one.
std::string WrongPassPhrasePassingThePadding()
{
    const std::string dir = testsupport::MakeTempDir();
    const std::string enc = testsupport::WriteFile(dir + "/step.sh.enc", ReferenceCiphertext());
    for (unsigned i = 1; i < 65536; ++i) {
        char phrase[32];
        std::snprintf(phrase, sizeof phrase, "%025X", i);
        if (phrase != std::string(kPassword) && DecryptFileAesW(W(enc), W(dir + "/out"), phrase, kSalt))
            return phrase;
    }
    return std::string();
}


}  // namespace

// A run decrypts a sealed file only when it is the file whose digest the database recorded and
// it decrypts whole with the key file's pass-phrases; otherwise nothing at all is written, also
// when the file is decrypted in place.
TEST(Decrypt, DamagedSealedFilesAreRefusedAndNothingIsWritten)
{
    const std::string whole = ReferenceCiphertext();
    const std::string goodKeys = std::string("file_password=") + kPassword + "\nfile_salt=" + kSalt + "\n";
    std::string flippedFirst = whole;
    flippedFirst[3] ^= 0x01;  // garbles the first block only: the padding still verifies
    std::string flippedLast = whole;
    flippedLast[whole.size() - 1] ^= 0x40;
    const struct Case {
        const char* name;
        std::string ciphertext;
        std::string keys;
    } cases[] = {
        {"wrong pass-phrase", whole, std::string("file_password=3F9A1C0B7E24D58A6B1F0E9C3\nfile_salt=") + kSalt + "\n"},
        {"flipped bit in the first block", flippedFirst, goodKeys},
        {"flipped bit in the last block", flippedLast, goodKeys},
        {"truncated at a block boundary", whole.substr(0, 32), goodKeys},
        {"truncated within a block", whole.substr(0, 40), goodKeys},
        {"a block appended", whole + whole.substr(16, 16), goodKeys},
        {"a byte appended", whole + "x", goodKeys},
        {"empty", "", goodKeys},
    };
    const std::string digest = [&] {
        const std::string dir = testsupport::MakeTempDir();
        return Sha256Of(testsupport::WriteFile(dir + "/sealed", whole));
    }();
    testsupport::LogCapture log;
    for (const Case& c : cases) {
        for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inPlace ? ", in place" : ""));
            WriteKeyFile(c.keys);
            const std::string dir = testsupport::MakeTempDir();
            const std::string sealed = testsupport::WriteFile(dir + "/step.sh", c.ciphertext);
            const std::string out = inPlace ? sealed : testsupport::WriteFile(dir + "/plain.sh", "previous");
            const auto before = Names(dir);
            EXPECT_FALSE(DecryptSealedFile(wxFileName(W(sealed)), wxFileName(W(out)), digest, KeyCheck()));
            EXPECT_EQ(testsupport::ReadFile(sealed), c.ciphertext);
            EXPECT_EQ(testsupport::ReadFile(out), inPlace ? c.ciphertext : "previous");
            EXPECT_EQ(Names(dir), before);
        }
    }
    EXPECT_TRUE(log.Contains(wxLOG_Error, "DecryptSealedFile"));
    EXPECT_FALSE(log.Contains(kPassword));

    // The untouched file decrypts, with its recorded digest in either case.
    WriteKeyFile(goodKeys);
    const std::string dir = testsupport::MakeTempDir();
    const std::string sealed = testsupport::WriteFile(dir + "/step.sh", whole);
    EXPECT_TRUE(DecryptSealedFile(wxFileName(W(sealed)), wxFileName(W(dir + "/a")), digest, KeyCheck()));
    EXPECT_EQ(testsupport::ReadFile(dir + "/a"), kScript);
    EXPECT_TRUE(DecryptSealedFile(wxFileName(W(sealed)), wxFileName(W(dir + "/b")), W(digest).Upper(),
                                  KeyCheck().Upper()));
    EXPECT_EQ(testsupport::ReadFile(dir + "/b"), kScript);
    for (const char* recorded : {"", "not a digest", kSha256Empty}) {
        SCOPED_TRACE(recorded);
        EXPECT_FALSE(DecryptSealedFile(wxFileName(W(sealed)), wxFileName(W(dir + "/c")), recorded, KeyCheck()));
        EXPECT_FALSE(Exists(dir + "/c"));
    }
}

// An undamaged sealed file with a key file whose pass-phrases are not the sealing ones: the
// padding check alone lets some of them through; the recorded key check value refuses every one
// before anything is written, also one that passes the padding.
TEST(Decrypt, SealedFileRefusesEveryWrongPassPhraseByItsKeyCheckValue)
{
    const std::string lucky = WrongPassPhrasePassingThePadding();
    ASSERT_FALSE(lucky.empty());
    const std::string whole = ReferenceCiphertext();
    const std::string digest = Sha256Of(testsupport::WriteFile(testsupport::MakeTempDir() + "/sealed", whole));
    const struct Case {
        const char* name;
        std::string password, salt;
    } cases[] = {
        {"a phrase whose key passes the padding", lucky, kSalt},
        {"the last digit changed", "3F9A1C0B7E24D58A6B1F0E9C3", kSalt},
        {"the phrase in lower case", "3f9a1c0b7e24d58a6b1f0e9c2", kSalt},
        {"password and salt exchanged", kSalt, kPassword},
        {"another salt", kPassword, "B7C41E09B3D2F8650C1B9E7D4"},
    };
    testsupport::LogCapture log;
    for (const Case& c : cases) {
        for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inPlace ? ", in place" : ""));
            WriteKeyFile("file_password=" + c.password + "\nfile_salt=" + c.salt + "\n");
            const std::string dir = testsupport::MakeTempDir();
            const std::string sealed = testsupport::WriteFile(dir + "/step.sh", whole);
            const std::string out = inPlace ? sealed : testsupport::WriteFile(dir + "/plain.sh", "previous");
            EXPECT_FALSE(DecryptSealedFile(wxFileName(W(sealed)), wxFileName(W(out)), digest, KeyCheck()));
            EXPECT_EQ(testsupport::ReadFile(out), inPlace ? whole : "previous");
            const std::vector<std::string> kept =
                inPlace ? std::vector<std::string>{"step.sh"} : std::vector<std::string>{"plain.sh", "step.sh"};
            EXPECT_EQ(Names(dir), kept);
        }
    }
    EXPECT_TRUE(log.Contains(wxLOG_Error, "not those"));
    EXPECT_FALSE(log.Contains(kPassword));
    EXPECT_FALSE(log.Contains(lucky));

    // The sealing pass-phrases decrypt; without a valid recorded check value nothing is decrypted,
    // and a value recorded for other pass-phrases refuses the right ones.
    WriteKeyFile(std::string("file_password=") + kPassword + "\nfile_salt=" + kSalt + "\n");
    const std::string dir = testsupport::MakeTempDir();
    const std::string sealed = testsupport::WriteFile(dir + "/step.sh", whole);
    EXPECT_TRUE(DecryptSealedFile(wxFileName(W(sealed)), wxFileName(W(dir + "/a")), digest, KeyCheck()));
    EXPECT_EQ(testsupport::ReadFile(dir + "/a"), kScript);
    const wxString foreign = W(FileKeyCheckValue(lucky.c_str(), kSalt));
    for (const wxString& recorded : {wxString(), wxString("0123"), KeyCheck().Left(63) + "g", foreign}) {
        SCOPED_TRACE(recorded.utf8_string());
        testsupport::LogCapture refused;
        EXPECT_FALSE(DecryptSealedFile(wxFileName(W(sealed)), wxFileName(W(dir + "/b")), digest, recorded));
        EXPECT_FALSE(Exists(dir + "/b"));
        EXPECT_TRUE(refused.Contains(wxLOG_Error, recorded == foreign ? "not those" : "no valid key check value"));
    }
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"a", "step.sh"}));
}

// The value sealed installs record: a fixed function of the pass-phrases (the expected value made
// independently with Python's hashlib: SHA-256 of the label, its NUL, the key and the IV), so an
// install sealed by one build decrypts with the next; any other pair gives another value.
TEST(Decrypt, KeyCheckValueIsAFixedFunctionOfThePassPhrases)
{
    EXPECT_EQ(FileKeyCheckValue(kPassword, kSalt), "a15ca01ac278069f91d6d6cd57b1f865819b785a10b6dfbaa6a5d4aea744cc1d");
    EXPECT_NE(FileKeyCheckValue("3F9A1C0B7E24D58A6B1F0E9C3", kSalt), FileKeyCheckValue(kPassword, kSalt));
    EXPECT_EQ(FileKeyCheckValue(kPassword, "short"), "");
    EXPECT_EQ(FileKeyCheckValue(nullptr, kSalt), "");
}

// The run's decryption writes the plain file over the installed one: the input must survive
// until the plain file is whole, a program must stay runnable, and a link must not redirect it.
TEST(Decrypt, InPlaceKeepsTheModeAndNeverWritesThroughALink)
{
    WriteKeyFile(std::string("file_password=") + kPassword + "\nfile_salt=" + kSalt + "\n");
    const std::string dir = testsupport::MakeTempDir();
    for (const mode_t mode : {0755, 0640}) {
        SCOPED_TRACE(mode);
        const std::string program = testsupport::WriteFile(dir + "/program", ReferenceCiphertext());
        ASSERT_EQ(chmod(program.c_str(), mode), 0);
        ASSERT_TRUE(DecryptSealedFile(wxFileName(W(program)), wxFileName(W(program)), Sha256Of(program), KeyCheck()));
        EXPECT_EQ(testsupport::ReadFile(program), kScript);
        struct stat st {};
        ASSERT_EQ(stat(program.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }

    // Encryption in place (how the install's files are sealed) keeps the mode too.
    const std::string plain = testsupport::WriteFile(dir + "/plain", kScript);
    ASSERT_EQ(chmod(plain.c_str(), 0750), 0);
    ASSERT_TRUE(EncryptFileAes(W(plain), W(plain), kPassword, kSalt));
    EXPECT_EQ(testsupport::ReadFile(plain), ReferenceCiphertext());
    struct stat st {};
    ASSERT_EQ(stat(plain.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);

    const std::string sealed = testsupport::WriteFile(dir + "/sealed", ReferenceCiphertext());
    const std::string victim = testsupport::WriteFile(dir + "/victim", "kept");
    const std::string link = dir + "/link";
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    EXPECT_FALSE(DecryptSealedFile(wxFileName(W(sealed)), wxFileName(W(link)), Sha256Of(sealed), KeyCheck()));
    EXPECT_FALSE(DecryptFileAesW(W(sealed), W(link), kPassword, kSalt));
    EXPECT_FALSE(EncryptFileAes(W(plain), W(link), kPassword, kSalt));
    EXPECT_EQ(testsupport::ReadFile(victim), "kept");
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"link", "plain", "program", "sealed", "victim"}));
}

// A sealed file decrypted onto a disk that fills fails as a damaged one does, writing nothing,
// but leaves the full disk as the process's storage fault, so that the run tells a full disk
// from a file that is not what was sealed; a damaged file leaves none. The disk is a small file
// system of a private mount namespace of a child process.
TEST(Decrypt, ASealedFileDecryptedOntoAFullDiskNotesTheDiskNotTheFile)
{
    WriteKeyFile(std::string("file_password=") + kPassword + "\nfile_salt=" + kSalt + "\n");
    const std::string sealedDir = testsupport::MakeTempDir("sealed");
    const std::string plain = testsupport::WriteFile(sealedDir + "/big", std::string(256 * 1024, 'p'));
    const std::string large = sealedDir + "/large.enc";
    ASSERT_TRUE(EncryptFileAes(W(plain), W(large), kPassword, kSalt));
    std::string damagedText = ReferenceCiphertext();
    damagedText[3] ^= 0x01;
    const std::string damaged = testsupport::WriteFile(sealedDir + "/damaged.enc", damagedText);
    const std::string largeDigest = Sha256Of(large);
    const std::string recordedDigest = Sha256Of(testsupport::WriteFile(sealedDir + "/whole.enc", ReferenceCiphertext()));
    const wxString check = KeyCheck();

    const std::string folder = testsupport::MakeTempDir("small");
    const std::string answer = testsupport::InSmallFileSystem(folder, "64k", 0, [&]() -> std::string {
        platform::StorageFault::Clear();
        if (DecryptSealedFile(wxFileName(W(damaged)), wxFileName(W(folder + "/step.sh")), recordedDigest, check))
            return "the damaged file was decrypted";
        if (platform::StorageFault::First())
            return "the damaged file was noted as a storage failure: " + platform::StorageFault::First().text;
        if (DecryptSealedFile(wxFileName(W(large)), wxFileName(W(folder + "/large")), largeDigest, check))
            return "a file larger than the disk was decrypted";
        const platform::StorageFault fault = platform::StorageFault::First();
        if (fault.code != ENOSPC || fault.text != "No space left on device")
            return "the full disk was noted as \"" + fault.text + "\"";
        if (!std::filesystem::is_empty(folder))
            return "the failed decryption left a file";
        return "";
    });
    if (testsupport::SkippedForNoSmallFileSystem(answer))
        GTEST_SKIP() << answer.substr(6);
    EXPECT_EQ(answer, "");
}
