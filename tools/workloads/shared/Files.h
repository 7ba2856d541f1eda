#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace workload {

/// Whole-file reads and writes of the workload programs; each throws a WorkloadError that
/// names the file when it fails.
class Files {
public:
    /// The file's bytes.
    static std::string Read(const std::string& path);

    /// Creates a file with the bytes; a file of that name is removed first, never truncated.
    static void Write(const std::string& path, std::string_view data);

    /// Removes a file; one that is missing is fine.
    static void Remove(const std::string& path);

    /// Writes out to disk what the file system holding folder has not written yet.
    static void Flush(const std::string& folder);

    /// Creates a folder and its parents when missing.
    static void MakeDir(const std::string& path);

    /// The size of a file; throws when it is missing.
    static uint64_t Size(const std::string& path);
};

}  // namespace workload
