#include "common/KeyFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(KeyFile, AssembledInstallHasOwnerOnlyKeysOfTheRightShape)
{
    struct stat st {};
    ASSERT_EQ(stat(KeyFile::DefaultPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(KeyFile::Get(KeyFile::DatabaseKey).size(), 64u);
    EXPECT_EQ(KeyFile::Get(KeyFile::FilePassword).size(), 25u);
    EXPECT_EQ(KeyFile::Get(KeyFile::LogServerAccess).size(), 32u);
    EXPECT_EQ(KeyFile::Get("no_such_entry"), "");
}

TEST(KeyFile, CreateKeepsExistingValuesAndFillsTheRest)
{
    const std::string path = testsupport::MakeTempDir() + "/keys";
    testsupport::WriteFile(path, "signing_key=ABC\n");
    ASSERT_TRUE(KeyFile::Create(path));
    EXPECT_EQ(KeyFile::Get(path, KeyFile::SigningKey), "ABC");
    const std::string db = KeyFile::Get(path, KeyFile::DatabaseKey);
    EXPECT_EQ(db.find_first_not_of("0123456789abcdef"), std::string::npos);
    ASSERT_TRUE(KeyFile::Create(path));
    EXPECT_EQ(KeyFile::Get(path, KeyFile::DatabaseKey), db);
}
