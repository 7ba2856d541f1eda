#pragma once

#include "platform/RegistryTree.h"

#include <map>
#include <string>

namespace platform {

/// The registry store's file format: a ".reg"-like text of key lines in brackets, each followed
/// by its values, one per line; also the format of the install's seed file.
class RegistryText {
public:
    /// The trees of the roots that a text names, by root.
    using Forest = std::map<int, RegistryTree>;

    /// Parses store text into forest; onlyRoot >= 0 restricts the keys to that root. False with
    /// the line and the reason in error when the text is malformed.
    static bool Parse(const std::string& text, int onlyRoot, Forest& forest, std::string& error);

    /// The text of one root's file, ending with its end line.
    static std::string Serialize(int root, const RegistryTree& tree);

    /// False when a store file's text is cut short: empty or blank (the program never writes
    /// such a file), or in the current format without its end line as its last line. Text of
    /// the first format, which had no end line, counts as whole.
    static bool IsWhole(const std::string& text);

    /// True when the text is in the current format (it begins with the format line), false
    /// for the first format and for anything else.
    static bool IsCurrentFormat(const std::string& text);
};

}  // namespace platform
