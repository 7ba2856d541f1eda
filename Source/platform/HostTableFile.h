#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

/// A small store file of a simulated machine's facts (its services, its scheduled tasks):
/// one record a line, fields separated by tabs, lines beginning with "#" ignored. Reads take
/// the whole file afresh; writes replace it atomically (AtomicFile), so a crash leaves the old
/// or the new table. Fields never hold a tab or a line break: Clean() makes them fit.
class HostTableFile {
public:
    using Row = std::vector<std::string>;

    /// The store file HostPaths::Store(name).
    explicit HostTableFile(std::string name);

    /// The rows, or nothing when the file cannot be read (logged). A missing file gives the
    /// seed, which is written first (under the header line) so later readers see the same rows.
    std::optional<std::vector<Row>> Load(const std::vector<Row>& seed, const std::string& header) const;

    /// Replaces the file by the rows under the header line; false (logged) when it cannot.
    bool Save(const std::vector<Row>& rows, const std::string& header) const;

    /// The text with tabs and line breaks replaced by blanks.
    static std::string Clean(const std::string& text);

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace platform
