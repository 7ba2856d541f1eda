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

    /// Creates or replaces a file with the bytes.
    static void Write(const std::string& path, std::string_view data);

    /// Creates a folder and its parents when missing.
    static void MakeDir(const std::string& path);

    /// The size of a file; throws when it is missing.
    static uint64_t Size(const std::string& path);
};

}  // namespace workload
