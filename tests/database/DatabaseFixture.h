#pragma once

// Fresh encrypted databases for the tests of the database layer.
//
//   dbtest::TestDatabase db = dbtest::BuildDatabase();          // schema + seed + languages,
//                                                               // random key, open through
//                                                               // SqlDatabase
//   dbtest::BuildDatabase(dbtest::SchemaOnly);                  // empty tables
//   dbtest::BuildDatabase(dbtest::WithSeed, "INSERT INTO ...;"); // extra SQL after the seed
//   dbtest::Sql("DELETE FROM aggregation");                     // fixed SQL; fails the test on error
//
//   class MyTest : public dbtest::SeededDatabase {};            // each test: seeded, open
//   class MyTest : public dbtest::EmptyDatabase {};             // each test: schema only, open
//
// The scripts are the install's own Config/schema.sql, Config/seed.sql and Config/languages.sql
// (from the private install copy of the test process). The file lives in a fresh folder of the
// test's scratch space and is keyed with a new random key; the connection is closed when the
// fixture ends.

#include "database/SqlDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace dbtest {

enum Content { SchemaOnly, WithSeed };

struct TestDatabase {
    std::string path;  // the database file
    std::string key;   // its raw key, 64 hexadecimal digits
};

/// A new random raw key.
std::string RandomKey();

/// The install's schema.sql and seed.sql.
std::string SchemaPath();
std::string SeedPath();

/// The install's script of the languages beyond English and German, which fills in their texts
/// of the seed's rows.
std::string LanguagesPath();

/// Builds a database (schema, optionally the seed and the languages, then extraSql) with a
/// random key in a new temporary folder and leaves it open through SqlDatabase. Fails the test on
/// any error.
TestDatabase BuildDatabase(Content content = WithSeed, const std::string& extraSql = std::string());

/// Runs fixed SQL on the open database and expects it to succeed.
void Sql(const std::string& sql);

/// Runs work in a child process with the database at db opened there (none is open in this
/// process on entry), then kills the child with SIGKILL while its connection is still open.
/// True when the child opened the database and work answered true.
bool RunThenKill(const TestDatabase& db, const std::function<bool()>& work);

/// A fixture whose tests start with an open, seeded database.
class SeededDatabase : public ::testing::Test {
protected:
    void SetUp() override { db = BuildDatabase(WithSeed); }
    void TearDown() override { SqlDatabase::Close(); }
    TestDatabase db;
};

/// A fixture whose tests start with an open database holding empty tables.
class EmptyDatabase : public ::testing::Test {
protected:
    void SetUp() override { db = BuildDatabase(SchemaOnly); }
    void TearDown() override { SqlDatabase::Close(); }
    TestDatabase db;
};

}  // namespace dbtest
