#pragma once

#include <string>
#include <vector>

/// A scenario whose workload files are stored encrypted: its id in the scenario table and its
/// folder below the install's Scripts/.
struct SealedScenario {
    int id;
    std::string folder;
};

/// Encrypts in place every workload file of the scenarios' folders (section scripts and
/// programs; mode bits kept) and writes the SQL that lists them in scenario_encrypt and their
/// encrypted form's SHA-256 in scenario_hash, and records the pass-phrases' key check value
/// (FileKeyCheckValue) as the product setting file_key_check. A file whose digest the existing SQL already
/// records is encrypted already and is left alone, so running twice never encrypts twice; the
/// SQL file is rewritten only when its text changes, so the database is rebuilt only then.
/// False, with a message in error, on any failure.
bool SealWorkloads(const std::string& installDir, const std::vector<SealedScenario>& scenarios,
                   const std::string& sqlPath, const std::string& password, const std::string& salt,
                   std::string& error);
