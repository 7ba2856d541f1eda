#pragma once

// A database with the configuration tables and the rows a test gives, over the test process's
// simulated machine (its registry, power-scheme, service and task stores and firewall flag).

#include "DatabaseFixture.h"

#include "database/SqlStatement.h"

#include <gtest/gtest.h>

#include <string>

namespace sctest {

class ConfigDatabase : public ::testing::Test {
protected:
    void SetUp() override { db = dbtest::BuildDatabase(dbtest::SchemaOnly); }
    void TearDown() override { SqlDatabase::Close(); }
    dbtest::TestDatabase db;
};

/// One text read from the database (first column of the last row; empty when none).
std::string Text(const std::string& sql);

/// The value index of a setting in the active power scheme (AC or DC).
uint32_t ActiveValue(const char* subgroup, const char* setting, bool ac);

/// Sets a value index in the active power scheme.
void SetActiveValue(const char* subgroup, const char* setting, bool ac, uint32_t value);

}  // namespace sctest
