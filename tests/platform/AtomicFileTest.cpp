/*
 * Tests the platform file helpers on real temporary folders. AtomicFile's writes must refuse to
 * replace an existing name or follow a link, and the temporary files that interrupted writes leave
 * behind must be recognised and cleaned up. UserFolders must remove only the private folders it
 * created. Names() snapshots a folder's entries, so a test can show that a failed call left
 * nothing behind or that a cleanup removed exactly the expected entries. The interrupted-write
 * test uses CreateBeside and WriteAll without Commit to mimic a power cut.
 */
#include "platform/AtomicFile.h"
#include "platform/UserFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using platform::AtomicFile;
using platform::UniqueFd;
namespace fs = std::filesystem;

namespace {

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder)
{
    // Sorted because directory iteration order is unspecified, and the tests compare against fixed
    // vectors and earlier snapshots.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(AtomicFile, WriteNoReplaceNeverTakesATakenName)
{
    // Each case plants a different kind of entry at the target name. WriteNoReplace must fail,
    // name the path in its error, and leave the folder's entries unchanged.
    const std::string dir = testsupport::MakeTempDir("nr");
    // The file lives in another folder, so a write that followed the planted link would show up as
    // changed content outside dir.
    const std::string outside = testsupport::WriteFile(testsupport::MakeTempDir("out") + "/secret", "keep");
    struct Case {
        const char* what;
        std::function<void(const std::string&)> plant;
    };
    const Case cases[] = {
        {"a file", [](const std::string& p) { testsupport::WriteFile(p, "old"); }},
        {"a link to a file", [&](const std::string& p) { fs::create_symlink(outside, p); }},
        {"a dangling link", [](const std::string& p) { fs::create_symlink(p + ".nowhere", p); }},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Numbered names give each case its own target; taken1.pdf is the plain file whose old
        // content is read back after the loop.
        const std::string path = dir + "/taken" + std::to_string(++n) + ".pdf";
        c.plant(path);
        const auto before = Names(dir);
        std::string error;
        EXPECT_FALSE(AtomicFile::WriteNoReplace(path, "new", error)) << c.what;
        EXPECT_NE(error.find(path), std::string::npos) << c.what;
        // The snapshot is taken after planting, so a temporary file left by the failed write would
        // make the lists differ.
        EXPECT_EQ(Names(dir), before) << c.what << ": no temporary file stays behind";
    }
    EXPECT_EQ(testsupport::ReadFile(outside), "keep");
    EXPECT_EQ(testsupport::ReadFile(dir + "/taken1.pdf"), "old");

    const std::string free = dir + "/free.pdf";
    std::string error;
    ASSERT_TRUE(AtomicFile::WriteNoReplace(free, std::string(200000, 'x'), error)) << error;
    EXPECT_EQ(testsupport::ReadFile(free), std::string(200000, 'x'));
    struct stat st {};
    ASSERT_EQ(stat(free.c_str(), &st), 0);
    // Masking with 0777 drops the file-type bits, so only the permission bits are compared.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // The four planted entries plus free.pdf make five, so the successful write left no temporary
    // file either.
    EXPECT_EQ(Names(dir).size(), 5u);
}

// A power cut between the write and the move leaves the final name absent and only a file
// whose name marks it as unfinished; a later write of the name still succeeds.
TEST(AtomicFile, AWriteStoppedBeforeItsMoveLeavesOnlyAnUnfinishedName)
{
    const std::string dir = testsupport::MakeTempDir("cut");
    const std::string path = dir + "/Name.pdf";
    std::string temp;
    std::string error;
    {
        // CreateBeside makes the temporary file next to the final path and returns its name in
        // temp; leaving the scope closes the descriptor without Commit, as a process that ends
        // here would.
        UniqueFd fd = AtomicFile::CreateBeside(path, ".part", temp, error);
        ASSERT_TRUE(fd) << error;
        ASSERT_TRUE(AtomicFile::WriteAll(fd.Get(), "%PDF-half", 9));
    }  // the process ends here: no Commit
    EXPECT_FALSE(fs::exists(path));
    // Only the temporary file exists, and its name must be one IsPartName accepts, since cleanup
    // matches on that name.
    EXPECT_EQ(Names(dir), std::vector<std::string>{fs::path(temp).filename().string()});
    EXPECT_TRUE(AtomicFile::IsPartName(fs::path(temp).filename().string()));
    // The leftover file does not block a later write of the final name.
    ASSERT_TRUE(AtomicFile::WriteNoReplace(path, "%PDF-whole", error)) << error;
    EXPECT_EQ(testsupport::ReadFile(path), "%PDF-whole");
}

TEST(AtomicFile, PartNamesAreOnlyThoseItsWritersGive)
{
    // Together the cases fix the accepted form: a non-empty name, a dot, exactly six letters or
    // digits, then ".part" at the very end.
    const struct {
        const char* name;
        bool part;
    } cases[] = {
        {"Name.pdf.a1B2c3.part", true},
        {"x.Zz9900.part", true},
        {".a1B2c3.part", false},      // nothing before the random part
        {"Name.pdf.a1B2c.part", false},  // five characters
        {"Name.pdf.a1-2c3.part", false},
        {"Name.pdfXa1B2c3.part", false},
        {"Name.pdf.a1B2c3.parts", false},
        {"Name.part", false},
        {"Name.pdf", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AtomicFile::IsPartName(c.name), c.part) << c.name;
}

TEST(AtomicFile, OnlyTheTemporaryFilesOfCutWritesAreRemovedFromAStoreFolder)
{
    // What a power cut leaves: a store's first write (no store yet) and a later one (the store
    // whole beside it), among files and entries that only look alike.
    const std::string dir = testsupport::MakeTempDir("stores");
    const std::string outside = testsupport::WriteFile(testsupport::MakeTempDir("out") + "/secret", "keep");
    for (const char* name : {"dpms.a1B2c3", "firewall", "firewall.Zz9900", "notes.txt", "power-effect.a1B2c",
                             "Name.pdf.a1B2c3.part", ".a1B2c3"})
        testsupport::WriteFile(dir + "/" + name, "x");
    fs::create_directory(dir + "/Prefetch.a1B2c3");
    fs::create_symlink(outside, dir + "/link.a1B2c3");

    // Only regular files named as a non-empty base, a dot and six letters or digits are removed.
    // Here that is dpms.a1B2c3 and firewall.Zz9900, hence 2. The folder, the link, the
    // five-character suffix, the empty base and the .part name all stay.
    EXPECT_EQ(AtomicFile::RemoveTemporaryFiles(dir), 2);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{".a1B2c3", "Name.pdf.a1B2c3.part", "Prefetch.a1B2c3", "firewall",
                                                    "link.a1B2c3", "notes.txt", "power-effect.a1B2c"}));
    // The link itself is kept, and its target outside the folder is untouched.
    EXPECT_TRUE(fs::exists(outside));
    // A missing folder is not an error and counts zero removals.
    EXPECT_EQ(AtomicFile::RemoveTemporaryFiles(dir + "/missing"), 0);
}

TEST(AtomicFile, NewFilesAndReadsNeverGoThroughALink)
{
    const std::string dir = testsupport::MakeTempDir("new");
    const std::string target = testsupport::WriteFile(dir + "/target", "target");
    const std::string link = dir + "/link";
    fs::create_symlink(target, link);
    std::string error;
    EXPECT_FALSE(AtomicFile::WriteNew(link, "planted", error));
    EXPECT_FALSE(AtomicFile::WriteNew(target, "again", error));
    EXPECT_EQ(testsupport::ReadFile(target), "target");

    std::string content;
    EXPECT_FALSE(AtomicFile::ReadExisting(link, content, error));
    EXPECT_FALSE(AtomicFile::ReadExisting(dir + "/missing", content, error));
    ASSERT_TRUE(AtomicFile::ReadExisting(target, content, error)) << error;
    EXPECT_EQ(content, "target");

    const std::string fresh = dir + "/fresh";
    const mode_t old = umask(077);
    ASSERT_TRUE(AtomicFile::WriteNew(fresh, "fresh", error, 0640)) << error;
    umask(old);
    struct stat st {};
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(testsupport::ReadFile(fresh), "fresh");
}

TEST(UserFolders, PrivateFoldersLeftBehindAreRemovedAndNothingElse)
{
    const std::string tmp = testsupport::MakeTempDir("tmp");
    // TMPDIR points at a fresh folder, so the private folder is created, and later searched for,
    // there rather than in the shared temporary folder.
    const testsupport::ScopedEnv env("TMPDIR", tmp);
    const std::string outside = testsupport::MakeTempDir("outside");
    testsupport::WriteFile(outside + "/keep", "keep");

    std::string error;
    const std::string left = platform::UserFolders::CreatePrivateFolder("sorvane-results-", error);
    ASSERT_FALSE(left.empty()) << error;
    // The folder is filled with a file and a link leading out of it, so removing it means deleting
    // a non-empty folder without following the link.
    testsupport::WriteFile(left + "/results.xml", "<results/>");
    fs::create_symlink(outside + "/keep", left + "/link");
    // Decoys that must survive: a suffix that is too long, a regular file and a link to a folder
    // with well-formed suffixes, and a folder with another prefix.
    fs::create_directory(tmp + "/sorvane-results-toolong");
    testsupport::WriteFile(tmp + "/sorvane-results-f1le00", "a file of the pattern's name");
    fs::create_directory_symlink(outside, tmp + "/sorvane-results-l1nk00");
    fs::create_directory(tmp + "/sorvane-reports-abc123");

    // Only the folder that CreatePrivateFolder made is counted and removed.
    EXPECT_EQ(platform::UserFolders::RemovePrivateFolders("sorvane-results-"), 1);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_EQ(Names(tmp), (std::vector<std::string>{"sorvane-reports-abc123", "sorvane-results-f1le00",
                                                    "sorvane-results-l1nk00", "sorvane-results-toolong"}));
    EXPECT_EQ(testsupport::ReadFile(outside + "/keep"), "keep");
}
