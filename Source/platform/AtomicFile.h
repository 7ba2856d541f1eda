#pragma once

#include <string>

namespace platform {

/// Whole-file reads and crash-safe whole-file replacement for the program's stores: a store
/// file is either its old or its new content, never a torn mix, also across a power cut.
class AtomicFile {
public:
    /// Reads a whole file. A missing file gives true with empty content and exists false.
    static bool Read(const std::string& path, std::string& content, bool& exists,
                     std::string& error);

    /// Replaces the file by content: a temporary file beside it, flushed to disk, renamed over
    /// it, and the folder flushed; the file gets the given mode.
    static bool Write(const std::string& path, const std::string& content, std::string& error,
                      unsigned mode = 0644);

    /// True when fileName is a name Write gives its temporary file beside the file targetName
    /// (both without folder): what a write killed before its rename leaves behind.
    static bool IsTemporaryName(const std::string& fileName, const std::string& targetName);

    /// Creates a folder and its missing parents (mode 0755).
    static bool MakeFolders(const std::string& folder, std::string& error);
};

}  // namespace platform
