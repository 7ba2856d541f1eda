#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// The run context of the coming measurements: the database and the project, scenario,
/// iteration and retry that the program hands to the logging library before each workload
/// section. The library keeps it in the store, one "key=value" line each,
///
///   <store>/logserver/context:  project=  scenario=  iteration=  retry=  database=
///
/// and the measurement tool reads it back to know where a timing or a script error belongs.
struct RunContext {
    int32_t project = 0;
    int32_t scenario = 0;
    int32_t iteration = 0;
    int32_t retry = 0;
    std::string database;  ///< the expanded path of the database, as the program gave it

    /// The store file that holds the context.
    static std::string Path();

    /// Replaces the stored context atomically; false (with the reason) when it cannot.
    bool Save(std::string& error) const;

    /// The stored context; nothing (with the reason) when it is missing or not well formed.
    static std::optional<RunContext> Load(std::string& error);

    /// Opens the context's database through the database layer with the install's key, but
    /// only when it is the database of that install ("<install>/Config/Sorvane25.db"): a path
    /// read from a file never decides which file is opened. False (with the reason) otherwise.
    bool OpenDatabase(const std::string& install, std::string& error) const;
};
