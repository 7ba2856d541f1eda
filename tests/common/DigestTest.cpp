#include "common/Digest.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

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
