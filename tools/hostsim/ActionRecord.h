#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hostsim {

/// Reads the host's record of machine actions ("<host>/actions.log", one request per line:
/// time, action and arguments separated by tabs) as the program appends to it.
class ActionRecord {
public:
    struct Line {
        std::string time;
        std::string action;
        std::vector<std::string> arguments;
        std::string text;  ///< the line as written, without its line feed
    };

    explicit ActionRecord(std::string path) : path_(std::move(path)) {}

    /// The whole lines added since the last call (a line still being written waits for its end).
    std::vector<Line> ReadNew();

    /// Passes over whatever the record holds now, a line still being written included: what
    /// was written before is none of the reader's business.
    void SkipToEnd();

    /// One line of the record, split into its fields.
    static Line Parse(const std::string& text);

private:
    std::string path_;
    uint64_t offset_ = 0;
};

}  // namespace hostsim
